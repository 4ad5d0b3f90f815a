#!/bin/bash

set -v
dir=water_gmx_tmp
if [ -d "$dir" ];
then
  for i in `seq 1 100`;
  do
    if [ ! -d "$dir$i" ];
    then
      set -v
      cp -r "$dir" "$dir$i";
      set +v
      break
    fi
  done
fi

set +v
echo "***************************************"
echo "***         GROMACS START           ***"
echo "***************************************"
set -v
if [ ! -d water_gmx_tmp ]; then
 echo "Error : Failed to enter the working folder."
 sleep 5
 exit 11
fi
set -v
cd water_gmx_tmp || exit 11
cp gmx_tmp_mdrun.trr gmx_tmp_mdrun_last.trr
cp gmx_tmp_mdrun.edr gmx_tmp_mdrun_last.edr
set +v
echo 
echo "********** Make MDP File *************"
echo 
set -v
cat > gmx_tmp.mdp <<'EOF'
gen-vel      = no
integrator   = md
dt           = 0.002
nsteps       = 40
emtol        = 100.0
emstep       = 0.01
pbc          = xyz
coulombtype  = PME
rcoulomb     = 1.2
vdwtype      = Cut-off
rvdw-switch  = 1.0
rvdw         = 1.2
tcoupl       = berendsen
tc-grps      = System
tau-t        = 1.0
ref-t        = 300.0
pcoupl       = no
tau-p        = 1.0
compressibility = 4.5e-5
ref-p        = 1.0
refcoord-scaling = no
constraints  = hbonds
constraint-algorithm = LINCS
nstxout      = 10
nstvout      = 100
nstenergy    = 100
nstxout-compressed = 0
nstlist      = 10
ns-type      = grid
cutoff-scheme = Verlet
verlet-buffer-tolerance = 0.005
rlist        = 1
fourier-nx   = 32
fourier-ny   = 32
fourier-nz   = 32
pme-order    = 4
ewald-rtol   = 1e-5
DispCorr     = No
lincs-order  = 4
lincs-iter   = 1
continuation = yes
shake-tol    = 0.0001
define       = 
print-nose-hoover-chain-variables = yes

EOF
set +v
echo 
echo "********** Rescale Velocities *************"
echo 
set -v
echo 0 | gmx energy -f gmx_tmp_mdrun.edr 2> g_energy.out 
if [ `grep Temperature g_energy.out | wc -l` -eq 1 ]; then
  IDXTEMP=`grep Temperature g_energy.out | sed -e 's/^.* \([0-9]\+\) \+Temperature.*$/\1/g'`
  TEMP1=`echo $IDXTEMP | gmx energy -f gmx_tmp_mdrun.edr 2>&1 | grep Temperature | tail -n 1 | awk '{printf("%f",$2)}'`
  TEMP0=310
  TFACTOR=`echo "sqrt(${TEMP0}/${TEMP1})" | bc -l`
  set +v
  echo "Target temperature:" $TEMP0
  echo "Temperature at the final step of the last run:" $TEMP1
  echo "Scaling factor for velocity:" $TFACTOR
  set -v
  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c45- | awk -v F=$TFACTOR '{printf("%8.4f%8.4f%8.4f\n",$1*F,$2*F,$3*F);}' > gmx_tmp_mdrun_vr_vel.d
  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c1-44 > gmx_tmp_mdrun_vr_pos.d
  head -n 2 gmx_tmp_mdrun.gro > gmx_tmp_mdrun_vr.gro
  paste --delimiters="" gmx_tmp_mdrun_vr_pos.d gmx_tmp_mdrun_vr_vel.d >> gmx_tmp_mdrun_vr.gro
  tail -n 1 gmx_tmp_mdrun.gro >> gmx_tmp_mdrun_vr.gro
  mv gmx_tmp_mdrun.gro gmx_tmp_mdrun.gro.bak
  mv gmx_tmp_mdrun_vr.gro gmx_tmp_mdrun.gro
fi
set +v
echo 
echo "********** Rescale Box Size *************"
echo 
set -v
echo 0 | gmx energy -f gmx_tmp_mdrun.edr 2> g_energy.out 
if [ `grep Box-X g_energy.out | wc -l` -eq 1 ]; then
  LX1=`echo -e "Box-X\n0" | gmx energy -f gmx_tmp_mdrun.edr 2>&1 | grep Box-X | tail -n 1 | awk '{printf("%f",$2)}'`
  LX0=`tail -n 1 gmx_tmp_mdrun.gro | awk '{print $1}'`
  XFACTOR=`echo "${LX1}/${LX0}-1" | bc -l`
  LY1=`echo -e "Box-Y\n0" | gmx energy -f gmx_tmp_mdrun.edr 2>&1 | grep Box-Y | tail -n 1 | awk '{printf("%f",$2)}'`
  LY0=`tail -n 1 gmx_tmp_mdrun.gro | awk '{print $2}'`
  YFACTOR=`echo "${LY1}/${LY0}-1" | bc -l`
  LZ1=`echo -e "Box-Z\n0" | gmx energy -f gmx_tmp_mdrun.edr 2>&1 | grep Box-Z | tail -n 1 | awk '{printf("%f",$2)}'`
  LZ0=`tail -n 1 gmx_tmp_mdrun.gro | awk '{print $3}'`
  ZFACTOR=`echo "${LZ1}/${LZ0}-1" | bc -l`
  set +v
  echo "Target Lx:" $LX1
  echo "Lx at the final step of the last run:" $LX0
  echo "Scaling factor for x:" $XFACTOR
  echo "Target Ly:" $LY1
  echo "Ly at the final step of the last run:" $LY0
  echo "Scaling factor for y:" $YFACTOR
  echo "Target Lz:" $LZ1
  echo "Lz at the final step of the last run:" $LZ0
  echo "Scaling factor for z:" $ZFACTOR
  set -v
  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c1-44 | awk -v LX0=$LX0 -v LY0=$LY0 -v LZ0=$LZ0 -v XF=$XFACTOR -v YF=$YFACTOR -v ZF=$ZFACTOR 'BEGIN{RESOLD=-1;}{RESID=substr($0,1,5);x0=substr($0,21,8)+0;y0=substr($0,29,8)+0;z0=substr($0,37,8)+0;if(RESID!=RESOLD){x=x0; while(x>=LX0) x-=LX0;  while(x<0) x+=LX0; dx=x*XF;y=y0; while(y>=LY0) y-=LY0;  while(y<0) y+=LY0; dy=y*YF;z=z0; while(z>=LZ0) z-=LZ0;  while(z<0) z+=LZ0; dz=z*ZF;};RESOLD=RESID;printf("%8.3f%8.3f%8.3f\n",x0+dx,y0+dy,z0+dz);}' > gmx_tmp_mdrun_br_right.d
  head -n -1 gmx_tmp_mdrun.gro | sed -n -e '3,$p' | cut -c1-20 > gmx_tmp_mdrun_br_left.d
  head -n 2 gmx_tmp_mdrun.gro > gmx_tmp_mdrun_br.gro
  paste --delimiters="" gmx_tmp_mdrun_br_left.d gmx_tmp_mdrun_br_right.d >> gmx_tmp_mdrun_br.gro
  awk -v X=$LX1 -v Y=$LY1 -v Z=$LZ1 'BEGIN{printf("%10.5f%10.5f%10.5f\n",X,Y,Z);}' >> gmx_tmp_mdrun_br.gro
  mv gmx_tmp_mdrun.gro gmx_tmp_mdrun.gro.bak
  mv gmx_tmp_mdrun_br.gro gmx_tmp_mdrun.gro
fi
set +v
echo 
echo "********** Make MDP File *************"
echo 
set -v
cat > gmx_tmp.mdp <<'EOF'
gen-vel      = no
integrator   = md
dt           = 0.002
nsteps       = 40
emtol        = 100.0
emstep       = 0.01
pbc          = xyz
coulombtype  = PME
rcoulomb     = 1.2
vdwtype      = Cut-off
rvdw-switch  = 1.0
rvdw         = 1.2
tcoupl       = berendsen
tc-grps      = System
tau-t        = 1.0
ref-t        = 300.0
pcoupl       = no
tau-p        = 1.0
compressibility = 4.5e-5
ref-p        = 1.0
refcoord-scaling = no
constraints  = hbonds
constraint-algorithm = LINCS
nstxout      = 10
nstvout      = 100
nstenergy    = 100
nstxout-compressed = 0
nstlist      = 10
ns-type      = grid
cutoff-scheme = Verlet
verlet-buffer-tolerance = 0.005
rlist        = 1
fourier-nx   = 32
fourier-ny   = 32
fourier-nz   = 32
pme-order    = 4
ewald-rtol   = 1e-5
DispCorr     = No
lincs-order  = 4
lincs-iter   = 1
continuation = yes
shake-tol    = 0.0001
define       = 
print-nose-hoover-chain-variables = yes

EOF
set +v
echo 
echo "************** grompp ****************"
echo 
rm -f gmx_tmp_mdrun.tpr
set -v
gmx grompp -f gmx_tmp.mdp -c gmx_tmp_mdrun.gro -p gmx_tmp.top -o gmx_tmp_mdrun.tpr -maxwarn 10
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun.tpr ]; then
 echo 
 echo "Error : Failed to make the TPR file with grompp."
 sleep 5
 exit 12
fi
echo 
echo 
echo "************** mdrun *****************"
echo 
set -v
gmx mdrun -deffnm gmx_tmp_mdrun -nt 1 
rc=$?
set +v
if [ $rc -ne 0 ]; then
 echo
 echo "Error : Failed to run Gromacs with mdrun."
 sleep 5
 exit 11
fi
echo
echo
echo 
echo "************** editconf **************"
echo 
for GROFILE in gmx_tmp_*.gro
do
 PDBFILE=${GROFILE%gro}pdb
 echo "gmx editconf -f $GROFILE -o $PDBFILE"
 gmx editconf -f $GROFILE -o $PDBFILE
 echo 
 if [ ! -f $PDBFILE ]; then
  echo "Error : Failed to convert the GRO file to PDB."
  sleep 5
  exit 12
 else
  awk '{
   atom = substr($0,1,6);
   res  = substr($0,18,3);
   if(atom=="ATOM  "){
    if(res=="MOL"||res=="UNK"||res=="SOL"||res==" NA"||res==" CL"){
     sub("ATOM  ","HETATM",$0);
    }
    if(res=="SOL"){
     sub("HW1","H1 ",$0);
     sub("HW2","H2 ",$0);
     sub("OW ","O  ",$0);
    }
   }
   print $0;
  }' $PDBFILE > $PDBFILE.temp
  mv $PDBFILE.temp $PDBFILE
 fi
done
echo 
echo "************** make_ndx ***************"
echo 
if [ -f gmx_tmp_mdrun.gro ]; then
 echo 
 echo "echo q | gmx make_ndx -f gmx_tmp_mdrun.gro -o gmx_tmp_mdrun.ndx"
echo q | gmx make_ndx -f gmx_tmp_mdrun.gro -o gmx_tmp_mdrun.ndx
 if [ $? -ne 0 ]; then
  echo 
  echo "Error : Failed to make NDX file."
  sleep 5
  exit 14
 fi
 echo 
fi
set -v
mv gmx_tmp_mdrun.trr gmx_tmp_mdrun_new.trr
echo -e "c\nc" | gmx trjcat  -settime -f gmx_tmp_mdrun_last.trr gmx_tmp_mdrun_new.trr -o gmx_tmp_mdrun.trr
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun.trr ]; then
 echo "Error : trjcat failed."
 sleep 5
 exit 15
fi
set -v
mv gmx_tmp_mdrun.edr gmx_tmp_mdrun_new.edr
echo -e "c\nc" | gmx eneconv -settime -f gmx_tmp_mdrun_last.edr gmx_tmp_mdrun_new.edr -o gmx_tmp_mdrun.edr
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun.edr ]; then
 echo "Error : eneconv failed."
 sleep 5
 exit 16
fi
set -v
mv gmx_tmp_mdrun.trr gmx_tmp_mdrun_tmp.trr
echo 0 | gmx trjconv -pbc nojump -s gmx_tmp_mdrun.tpr -f gmx_tmp_mdrun_tmp.trr -o gmx_tmp_mdrun.trr
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun.trr ]; then
 echo "Error : trjconv failed."
 sleep 5
 exit 17
fi
rm -f gmx_tmp_mdrun_tmp.trr
set -v
echo 0 | gmx trjconv -dump 1e10 -s gmx_tmp_mdrun.tpr -f gmx_tmp_mdrun.trr -o gmx_tmp_mdrun_last_frame.gro
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_mdrun_last_frame.gro ]; then
 echo "Error : trjconv failed."
 sleep 5
 exit 18
fi
mv -f gmx_tmp_mdrun_last_frame.gro gmx_tmp_mdrun.gro
echo "***************************************"
echo "***         GROMACS END             ***"
echo "***************************************"
sleep 5
exit 0
