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
C:
if not exist "\WinGAMESS\scratch" mkdir "\WinGAMESS\scratch"
if not exist "\WinGAMESS\temp" mkdir "\WinGAMESS\temp"
cd "\WinGAMESS\temp"
if exist a.* del a.*
cd "\WinGAMESS\scratch"
if exist a.* del a.*
C:
cd "\WinGAMESS
copy "D:\work\pio\a.inp" "C:\WinGAMESS\scratch\a.F05"
csh -f runscript.csh a 13 2 C:\WinGAMESS "LABPC" "2026/12/17 10:00:00" > "D:\work\pio\a.out"
if exist "C:\WinGAMESS\temp\a.dat" "C:\quorvalen\unix2dos" "C:\WinGAMESS\temp\a.dat" "D:\work\pio\a.pun"
if exist "C:\WinGAMESS\scratch\a.dat" "C:\quorvalen\unix2dos" "C:\WinGAMESS\scratch\a.dat" "D:\work\pio\a.pun"
"C:\quorvalen\unix2dos" "D:\work\pio\a.out"
D:
cd "D:\work\pio"
rem -----------
echo off
echo ***************************************
echo ***         a.inp END               ***
echo ***************************************
rem ---GAMESS---
echo off
echo ***************************************
echo ***         b.inp START             ***
echo ***************************************
C:
if not exist "\WinGAMESS\scratch" mkdir "\WinGAMESS\scratch"
if not exist "\WinGAMESS\temp" mkdir "\WinGAMESS\temp"
cd "\WinGAMESS\temp"
if exist b.* del b.*
cd "\WinGAMESS\scratch"
if exist b.* del b.*
C:
cd "\WinGAMESS
copy "D:\work\pio\b.inp" "C:\WinGAMESS\scratch\b.F05"
csh -f runscript.csh b 13 2 C:\WinGAMESS "LABPC" "2026/12/17 10:00:00" > "D:\work\pio\b.out"
if exist "C:\WinGAMESS\temp\b.dat" "C:\quorvalen\unix2dos" "C:\WinGAMESS\temp\b.dat" "D:\work\pio\b.pun"
if exist "C:\WinGAMESS\scratch\b.dat" "C:\quorvalen\unix2dos" "C:\WinGAMESS\scratch\b.dat" "D:\work\pio\b.pun"
"C:\quorvalen\unix2dos" "D:\work\pio\b.out"
D:
cd "D:\work\pio"
rem -----------
echo off
echo ***************************************
echo ***         b.inp END               ***
echo ***************************************
rem ---GAMESS---
echo off
echo ***************************************
echo ***         ab.inp START             ***
echo ***************************************
C:
if not exist "\WinGAMESS\scratch" mkdir "\WinGAMESS\scratch"
if not exist "\WinGAMESS\temp" mkdir "\WinGAMESS\temp"
cd "\WinGAMESS\temp"
if exist ab.* del ab.*
cd "\WinGAMESS\scratch"
if exist ab.* del ab.*
C:
cd "\WinGAMESS
copy "D:\work\pio\ab.inp" "C:\WinGAMESS\scratch\ab.F05"
csh -f runscript.csh ab 13 2 C:\WinGAMESS "LABPC" "2026/12/17 10:00:00" > "D:\work\pio\ab.out"
if exist "C:\WinGAMESS\temp\ab.dat" "C:\quorvalen\unix2dos" "C:\WinGAMESS\temp\ab.dat" "D:\work\pio\ab.pun"
if exist "C:\WinGAMESS\scratch\ab.dat" "C:\quorvalen\unix2dos" "C:\WinGAMESS\scratch\ab.dat" "D:\work\pio\ab.pun"
"C:\quorvalen\unix2dos" "D:\work\pio\ab.out"
D:
cd "D:\work\pio"
rem -----------
echo off
echo ***************************************
echo ***         ab.inp END               ***
echo ***************************************
