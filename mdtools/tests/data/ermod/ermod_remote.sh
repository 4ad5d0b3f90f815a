#!/bin/bash

echo "***************************************"
echo "***          ERmod START            ***"
echo "***************************************"
if [ -n "$PBS_O_WORKDIR" ]; then
  cd $PBS_O_WORKDIR
elif [ -n "$SGE_O_WORKDIR" ]; then
  cd "$SGE_O_WORKDIR"
fi
pwd
ls -sl *
ERR=0
cd soln
echo "[ERMOD] waiting for solution file..."
while [ 1 -eq 1 ]; do
  sleep 3
  if [ -f MolPrm1 ]; then
    break
  fi
done
echo "[ERMOD] done."
ln -s sln.xtc HISTORY
date
echo "[Start(sln)] " `date +"%s"`
mpirun -np 8 ermod 2>&1 &
export ERMOD_PID=$!
python3 -u progress_ermod.py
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
echo "[ERMOD] waiting for solvent file..."
while [ 1 -eq 1 ]; do
  sleep 3
  if [ -f MolPrm1 ]; then
    break
  fi
done
echo "[ERMOD] done."
ln -s slv.xtc HISTORY
echo "[ERMOD] waiting for solute file..."
while [ 1 -eq 1 ]; do
  sleep 3
  if [ -f SltInfo ]; then
    break
  fi
done
echo "[ERMOD] done."
ln -s slt.gro SltConf
date
echo "[Start(slv)] " `date +"%s"`
mpirun -np 8 ermod 2>&1 &
export ERMOD_PID=$!
python3 -u progress_ermod.py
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
slvfe > stdout.slvfe || ERR=1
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
