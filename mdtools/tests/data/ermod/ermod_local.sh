#!/bin/bash

echo "***************************************"
echo "***          ERmod START            ***"
echo "***************************************"
pwd
ls -sl *
export DIR_ERMOD=/usr/local/ermod
export PYTHONPATH=${PYTHONPATH}:/opt/quorvalen/FreeEnergy
ERR=0
cd soln
date
echo "[Start(sln)] " `date +"%s"`
export OMP_NUM_THREADS=4
${DIR_ERMOD}/bin/ermod 2>&1 &
export ERMOD_PID=$!
python3 -u /opt/quorvalen/FreeEnergy/progress_ermod.py
wait $ERMOD_PID || ERR=1
date
echo "[End(sln)] " `date +"%s"`
if [ $ERR -eq 1 ]; then
  echo "Failed to exec ermod for solution system"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
cd ..
cd refs
date
echo "[Start(slv)] " `date +"%s"`
${DIR_ERMOD}/bin/ermod 2>&1 &
export ERMOD_PID=$!
python3 -u /opt/quorvalen/FreeEnergy/progress_ermod.py
wait $ERMOD_PID || ERR=1
date
echo "[End(slv)] " `date +"%s"`
if [ $ERR -eq 1 ]; then
  echo "Failed to exec ermod for solvent system"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
cd ..
pwd
ls -l *
date
echo "[Start(slvfe)] " `date +"%s"`
${DIR_ERMOD}/bin/slvfe > stdout.slvfe || ERR=1
date
echo "[End(slvfe)] " `date +"%s"`
if [ $ERR -eq 1 ]; then
  echo "Failed to exec slvfe"
  echo "[ERMOD INTERFACE ERROR FLAG]"
  exit 1
fi
echo "***************************************"
echo "***          ERmod END              ***"
echo "***************************************"
exit 0
