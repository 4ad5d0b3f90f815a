#!/bin/bash

set -v
dir=complex_gmx_tmp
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
mkdir -p complex_gmx_tmp
cd       complex_gmx_tmp || exit 1
rm -rf gmx_tmp* posre.itp genion.log mdout.mdp \#*
cp ../complex.pdb gmx_tmp.pdb
chmod 644 gmx_tmp.pdb
set +v
if [ ! -f gmx_tmp.pdb ]; then
 echo "Error : Failed copy input file."
 sleep 5
 exit 1
fi
set -v
set +v
echo 
echo "***** Dividing PDB and protonate ******"
echo 
set -v
rm -f gmx_tmp_protein.pdb gmx_tmp_ligand.pdb gmx_tmp.mol2
awk -v pick="" -v water="SOL WAT HOH OHH TIP T3P T4P T5P T3H TIP3 TIP4 SPC DOD H2O" -v ion="K NA CA MG CL ZN CU1 CU LI NA+ RB CS F CL- BR I OH Cal IB+ SOD POT CLA CAL MN FE FE2 CO NI CD" '
 BEGIN { n = split(pick, p, " "); for (i = 1; i <= n; i++) want[p[i]] = 1
  m = split(water, w, " "); for (i = 1; i <= m; i++) solvent[w[i]] = 1
  m = split(ion, q, " "); for (i = 1; i <= m; i++) solvent[q[i]] = 1
  print "REMARK    PROTEIN" > "gmx_tmp_protein.pdb"
  print "REMARK    LIGAND" > "gmx_tmp_ligand.pdb" }
 /^(ATOM  |HETATM)/ { r = substr($0, 18, 4); gsub(/ /, "", r)
  lig = n ? (r in want) : (substr($0, 1, 6) == "HETATM" && !(r in solvent))
  if (lig) { ligand[substr($0, 7, 5) + 0] = 1; nlig++; print > "gmx_tmp_ligand.pdb" }
  else print > "gmx_tmp_protein.pdb"; next }
 /^TER/ { print > "gmx_tmp_protein.pdb"; next }
 /^CONECT/ { for (c = 7; c <= 27; c += 5) { f = substr($0, c, 5)
   if (f ~ /[0-9]/ && !((f + 0) in ligand)) next }
  print > "gmx_tmp_ligand.pdb" }
 END { print "END" > "gmx_tmp_protein.pdb"; print "END" > "gmx_tmp_ligand.pdb"
  exit (nlig > 0 ? 0 : 1) }' gmx_tmp.pdb
rc=$?
set +v
if [ $rc -ne 0 ]; then
 echo "Error : No ligand residue found."
 sleep 5
 exit 13
fi
set -v
obabel -ipdb gmx_tmp_ligand.pdb -omol2 -O gmx_tmp.mol2 -h
set +v
if ! grep -q "@<TRIPOS>ATOM" gmx_tmp.mol2 2>/dev/null; then
 echo "Error : Failed to convert the ligand to MOL2 with obabel."
 sleep 5
 exit 13
fi
set -v
mv gmx_tmp_protein.pdb gmx_tmp.pdb
set +v
echo 
echo "*************** Acpype ****************"
echo 
set -v
acpype.py -i gmx_tmp.mol2 -c bcc -n -1 -k "qm_theory='AM1', grms_tol=0.0002, tight_p_conv=1, scfconv=1.d-8"
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp.acpype/gmx_tmp_GMX.itp -o ! -f gmx_tmp.acpype/gmx_tmp_GMX.gro ]; then
 echo "Error : Failed to make top file with acpype."
 sleep 5
 exit 2
fi
set -v
cp -f gmx_tmp.acpype/gmx_tmp_GMX.gro gmx_tmp_ligand.gro
sed -i -e "s/gmx_tmp_GMX/gmx_tmp/g" gmx_tmp_ligand.gro
cp -f gmx_tmp.acpype/gmx_tmp_GMX.itp gmx_tmp_ligand.itp
sed -i -e "s/gmx_tmp_GMX/gmx_tmp/g" gmx_tmp_ligand.itp
set +v
echo 
echo "************** pdb2gmx ****************"
echo 
echo 
set -v
rm -f gmx_tmp.gro gmx_tmp.top
gmx pdb2gmx -o gmx_tmp.gro -p gmx_tmp.top -f gmx_tmp.pdb -ignh -ff amber99sb-ildn -water tip3p
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp.gro ]; then
 echo "Error : Failed to make the gro file with pdb2gmx."
 sleep 5
 exit 3
fi
if [ ! -f gmx_tmp.top ]; then
 echo "Error : Failed to make the topology file with pdb2gmx."
 sleep 5
 exit 4
fi
echo 
echo "********* Rebuilding TOP Files ********"
echo 
set -v
echo 0 | gmx genrestr -f gmx_tmp_ligand.gro -o posre_gmx_tmp_ligand.itp -fc 1000 1000 1000
rc=$?
set +v
if [ $rc -ne 0 -o ! -f posre_gmx_tmp_ligand.itp ]; then
 echo "Error : Failed to make the ligand's position restraints with genrestr."
 sleep 5
 exit 3
fi
set -v
awk '/\[ moleculetype \]/{exit} {print}' gmx_tmp_ligand.itp > gmx_tmp_ligand_1.itp
awk '/\[ moleculetype \]/{f=1} f' gmx_tmp_ligand.itp > gmx_tmp_ligand_2.itp
mv gmx_tmp.top gmx_tmp_protein.top
awk '{ if (!t && /^#include ".*forcefield\.itp"/) { print; print "#include \"gmx_tmp_ligand_1.itp\""; t = 1; next }
  if (!m && (/^; Include water topology/ || /^\[ *system *\]/)) { print "#include \"gmx_tmp_ligand_2.itp\""
   print "#ifdef POSRES"; print "#include \"posre_gmx_tmp_ligand.itp\""; print "#endif"; print ""; m = 1 }
  if (/^\[ *molecules *\]/) s = 1
  else if (s == 1 && !/^ *(;|$)/) { print "gmx_tmp             1"; s = 2 }
  print } END { if (!t || !m || s != 2) exit 1 }' gmx_tmp_protein.top > gmx_tmp.top
rc=$?
set +v
if [ $rc -ne 0 ]; then
 echo "Error : Failed to add the ligand to the topology of pdb2gmx."
 sleep 5
 exit 4
fi
echo 
echo "********* Rebuilding GRO Files ********"
echo 
set -v
NATOM_LIG=`wc -l gmx_tmp_ligand.gro | awk "{print \\$1 - 3}"`
NATOM_PRO=`wc -l gmx_tmp.gro | awk "{print \\$1 - 3}"`
echo "NATOM_PRO:" $NATOM_PRO
echo "NATOM_LIG:" $NATOM_LIG
mv gmx_tmp.gro gmx_tmp_protein.gro
head -n 1 gmx_tmp_protein.gro > gmx_tmp.gro
echo `expr $NATOM_PRO + $NATOM_LIG` >> gmx_tmp.gro
sed -n -e "3,\$p" gmx_tmp_ligand.gro | head -n $NATOM_LIG >> gmx_tmp.gro
sed -n -e "3,\$p" gmx_tmp_protein.gro | head -n $NATOM_PRO >> gmx_tmp.gro
tail -n 1 gmx_tmp_protein.gro >> gmx_tmp.gro
set +v
echo 
echo "************* editconf ***************"
echo 
echo 
set -v
rm -f gmx_tmp_box.gro
gmx editconf -f gmx_tmp.gro -o gmx_tmp_box.gro -bt cubic -d 1.5
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_box.gro ]; then
 echo "Error : Failed to make simulation box with editconf."
 sleep 5
 exit 5
fi
echo 
echo "************** solvate ****************"
echo 
set -v
cp -f gmx_tmp_box.gro gmx_tmp_water.gro
set +v
echo 
set -v
rm -f gmx_tmp_water_tmp.gro
gmx solvate -p gmx_tmp.top -cp gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -cs spc216.gro
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_water_tmp.gro ]; then
 echo "Error : Failed to solvate."
 sleep 5
 exit 6
fi
set -v
mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro
set +v
echo 
set -v
rm -f gmx_tmp_water_tmp.gro
cp -f /opt/qv/gmx_solvent/URE.gro .
cp -f /opt/qv/gmx_solvent/URE.itp .
cp -f /opt/qv/gmx_solvent/URE_OPLS.itp .
gmx insert-molecules -try 100 -f gmx_tmp_water.gro -o gmx_tmp_water_tmp.gro -ci URE.gro -nmol 10
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp_water_tmp.gro ]; then
 echo "Error : Failed to solvate."
 sleep 5
 exit 6
fi
set -v
n0=`awk 'NR==2' gmx_tmp_water.gro`
n1=`awk 'NR==2' gmx_tmp_water_tmp.gro`
n2=`awk 'NR==2' URE.gro`
nmol=`expr \( $n1 - $n0 \) / $n2`
if [ $nmol -lt 10 ]; then
 echo "Error : Only $nmol/10 molecules are inserted."
 sleep 5
 exit 7
fi
awk '/\[ moleculetype \]/{exit} {print}' URE.itp > URE_1.itp
awk '/\[ moleculetype \]/{f=1} f' URE.itp > URE_2.itp
sed -i -e "s:#include \"gmx_tmp.itp\":#include \"URE_1.itp\"\n#include \"gmx_tmp.itp\"\n#include \"URE_2.itp\":g" gmx_tmp.top
echo "URE $nmol"  >> gmx_tmp.top
mv -f gmx_tmp_water_tmp.gro gmx_tmp_water.gro
set +v
echo 
echo "********** Make MDP File *************"
echo 
set -v
cat > gmx_tmp.mdp <<'EOF'
integrator   = md
dt           = 0.002
nsteps       = 20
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
shake-tol    = 0.0001
define       = 
print-nose-hoover-chain-variables = yes

EOF
set +v
echo 
echo "************** grompp ****************"
echo 
set -v
cp -f gmx_tmp_water.gro gmx_tmp_grompp.gro
set +v
echo 
set -v
rm -f gmx_tmp.tpr
gmx grompp -f gmx_tmp.mdp -c gmx_tmp_grompp.gro -p gmx_tmp.top -o gmx_tmp.tpr -maxwarn 10
rc=$?
set +v
if [ $rc -ne 0 -o ! -f gmx_tmp.tpr ]; then
 echo "Error : Failed to make the TPR file with grompp."
 sleep 5
 exit 8
fi
set -v
cp -f gmx_tmp.tpr gmx_tmp_mdrun.tpr
set +v
echo 
echo "************** mdrun *****************"
echo 
set -v
gmx mdrun -deffnm gmx_tmp_mdrun -nt 1 -v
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
