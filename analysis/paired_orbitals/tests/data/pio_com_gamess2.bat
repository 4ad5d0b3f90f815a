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
cd "\WinGAMESS"
if exist a.inp del a.inp
cd "\WinGAMESS\scr"
if exist a.dat del a.dat
C:
cd "\WinGAMESS
copy "D:\work\pio\a.inp" "a.inp"
call rungms a.inp 13 2 > "D:\work\pio\a.out"
copy scr\a.dat "D:\work\pio\a.pun"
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
cd "\WinGAMESS"
if exist b.inp del b.inp
cd "\WinGAMESS\scr"
if exist b.dat del b.dat
C:
cd "\WinGAMESS
copy "D:\work\pio\b.inp" "b.inp"
call rungms b.inp 13 2 > "D:\work\pio\b.out"
copy scr\b.dat "D:\work\pio\b.pun"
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
cd "\WinGAMESS"
if exist ab.inp del ab.inp
cd "\WinGAMESS\scr"
if exist ab.dat del ab.dat
C:
cd "\WinGAMESS
copy "D:\work\pio\ab.inp" "ab.inp"
call rungms ab.inp 13 2 > "D:\work\pio\ab.out"
copy scr\ab.dat "D:\work\pio\ab.pun"
D:
cd "D:\work\pio"
rem -----------
echo off
echo ***************************************
echo ***         ab.inp END               ***
echo ***************************************
