echo off
if exist pio.egn* erase pio.egn*
if exist pio.lca* erase pio.lca*
if exist pio.den* erase pio.den*
if exist pio.ovl* erase pio.ovl*
rem ---GAMESS---
echo off
echo ***************************************
echo ***         a.inp START             ***
echo ***************************************
if exist "D:\work\pio\a.out" del "D:\work\pio\a.out"
if exist "D:\work\pio\a.pun" del "D:\work\pio\a.pun"
if not exist "D:\work\pio\a.inp_temp" mkdir "D:\work\pio\a.inp_temp"
D:
cd "\work\pio\a.inp_temp"
if exist punch del punch
if exist input del input
if exist aoints del aoints
if exist dictnry del dictnry
if exist dftgrid del dftgrid
copy "D:\work\pio\a.inp" input
copy "C:\WinGAMESS\basis.lib" basis.lib /Y
echo on
set path=C:\WinGAMESS
"C:\WinGAMESS\gamess.13.exe" > "D:\work\pio\a.out"
copy punch ..\a.pun /Y
D:
rem -----------
echo off
echo ***************************************
echo ***         a.inp END               ***
echo ***************************************
if exist dictnry del dictnry
if exist aoints del aoints
if exist punch del punch
if exist dftgrid del dftgrid
cd ..
rem ---GAMESS---
echo off
echo ***************************************
echo ***         b.inp START             ***
echo ***************************************
if exist "D:\work\pio\b.out" del "D:\work\pio\b.out"
if exist "D:\work\pio\b.pun" del "D:\work\pio\b.pun"
if not exist "D:\work\pio\b.inp_temp" mkdir "D:\work\pio\b.inp_temp"
D:
cd "\work\pio\b.inp_temp"
if exist punch del punch
if exist input del input
if exist aoints del aoints
if exist dictnry del dictnry
if exist dftgrid del dftgrid
copy "D:\work\pio\b.inp" input
copy "C:\WinGAMESS\basis.lib" basis.lib /Y
echo on
set path=C:\WinGAMESS
"C:\WinGAMESS\gamess.13.exe" > "D:\work\pio\b.out"
copy punch ..\b.pun /Y
D:
rem -----------
echo off
echo ***************************************
echo ***         b.inp END               ***
echo ***************************************
if exist dictnry del dictnry
if exist aoints del aoints
if exist punch del punch
if exist dftgrid del dftgrid
cd ..
rem ---GAMESS---
echo off
echo ***************************************
echo ***         ab.inp START             ***
echo ***************************************
if exist "D:\work\pio\ab.out" del "D:\work\pio\ab.out"
if exist "D:\work\pio\ab.pun" del "D:\work\pio\ab.pun"
if not exist "D:\work\pio\ab.inp_temp" mkdir "D:\work\pio\ab.inp_temp"
D:
cd "\work\pio\ab.inp_temp"
if exist punch del punch
if exist input del input
if exist aoints del aoints
if exist dictnry del dictnry
if exist dftgrid del dftgrid
copy "D:\work\pio\ab.inp" input
copy "C:\WinGAMESS\basis.lib" basis.lib /Y
echo on
set path=C:\WinGAMESS
"C:\WinGAMESS\gamess.13.exe" > "D:\work\pio\ab.out"
copy punch ..\ab.pun /Y
D:
rem -----------
echo off
echo ***************************************
echo ***         ab.inp END               ***
echo ***************************************
if exist dictnry del dictnry
if exist aoints del aoints
if exist punch del punch
if exist dftgrid del dftgrid
cd ..
