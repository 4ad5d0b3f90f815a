md work
cd work
echo.> empty.txt
copy empty.txt second.txt
del *.txt
cd..
rmdir work
timeout /t 0
ping -n 1 localhost > nul
if errorlevel 1 echo fail
if defined PATH echo has path
start "" nwchem.exe water.nw
