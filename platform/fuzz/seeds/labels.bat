@echo off
setlocal
set NAME=%~n1
if "%1"=="" goto usage
echo %1 %~dp0 %* > args.txt
type args.txt | find "x" >> found.txt 2>&1
ren found.txt found1.txt && echo renamed || echo failed
call :sub a "b c"
endlocal
exit /b 3
:usage
echo no input 1>&2
exit /b 1
:sub
echo sub %1 %~2
goto :eof
