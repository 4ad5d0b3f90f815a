echo off
echo ** Gaussian Start **
set PATH=C:\g03;%PATH%
set GAUSS_EXEDIR=C:\g03
if not exist water.gjf_temp mkdir water.gjf_temp
if exist water.gjf_temp\water.chk del water.gjf_temp\water.chk
if exist water.chk copy water.chk water.gjf_temp\water.chk
cd water.gjf_temp
echo on
g03.exe ..\water.gjf ..\water.log | lommerin "..\water.txt"
cd ..
if exist water.gjf_temp\water.chk move /y water.gjf_temp\water.chk water.chk
rd /s /q water.gjf_temp
echo %ERRORLEVEL% > done.txt
