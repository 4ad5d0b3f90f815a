echo off
if exist ab.chk erase ab.chk
if exist pio.egn* erase pio.egn*
if exist pio.lca* erase pio.lca*
if exist pio.den* erase pio.den*
if exist pio.ovl* erase pio.ovl*
if exist fort.7* erase fort.7*
echo ********************
echo **   a.com  Start **
echo ********************
echo on
set path=c:\g03w
set GAUSS_EXEDIR=c:\g03w
g03 a.com a.log
rename fort.7 fort.7a
echo off
echo ********************
echo **    a.com  END  **
echo ********************
echo off
erase ab.chk
echo ********************
echo **   b.com  Start **
echo ********************
echo on
set path=c:\g03w
set GAUSS_EXEDIR=c:\g03w
g03 b.com b.log
rename fort.7 fort.7b
echo off
echo ********************
echo **    b.com  END  **
echo ********************
echo off
erase ab.chk
echo ********************
echo **  ab.com  Start **
echo ********************
echo on
set path=c:\g03w
set GAUSS_EXEDIR=c:\g03w
g03 ab.com ab.log
"c:\g03w\formchk" ab.chk
rename fort.7 fort.7ab
echo off
echo ********************
echo **   ab.com  END  **
echo ********************
