#!/bin/sh
# tolvik-bench tactics on a small suite: what is solved and missed, and the line it leaves out.
out=$("$1" tactics --selective --nodes 20000 < "$2") || { echo "tactics failed"; exit 1; }
echo "$out"
for want in "^mate  *solved  *Rd8#" "^grab  *solved  *Rxd5" "^grab-avoided  *missed  *Rxd5" \
            "^promote  *solved  *a8=Q" "^Solved: 3 of 4$" "^Missed: grab-avoided$" "^Left out: 1 lines$"; do
    echo "$out" | grep -q "$want" || { echo "missing: $want"; exit 1; }
done
