#!/bin/sh
# Stands in for LAMMPS in Travenick's tests: writes reposition.dump with the atoms of
# reposition.data where they are. FAKE_STATUS sets the exit status; FAKE_NO_DUMP leaves
# the dump out.
cat > /dev/null
if [ -n "$FAKE_NO_DUMP" ]; then exit "${FAKE_STATUS:-0}"; fi
tr -d '\r' < reposition.data | awk '
  / xlo xhi/ { xlo = $1; xhi = $2 }
  / ylo yhi/ { ylo = $1; yhi = $2 }
  / zlo zhi/ { zlo = $1; zhi = $2 }
  /^Atoms/ { atoms = 1; next }
  atoms && NF == 0 && count > 0 { atoms = 0 }
  atoms && NF >= 7 { line[++count] = $1 " " $3 " " $5 " " $6 " " $7 " 0 0 0" }
  END {
    print "ITEM: TIMESTEP"; print 0; print "ITEM: NUMBER OF ATOMS"; print count
    print "ITEM: BOX BOUNDS xy xz yz pp pp ff"
    print xlo, xhi, 0; print ylo, yhi, 0; print zlo, zhi, 0
    print "ITEM: ATOMS id type x y z ix iy iz"
    for (i = 1; i <= count; i++) print line[i]
  }' > reposition.dump
exit "${FAKE_STATUS:-0}"
