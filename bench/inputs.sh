# The benchmarks' generated inputs, sourced by speed.sh and heaps.sh.

# CSV in the import's layout, UTF-8 with a byte-order mark and CR LF: three logs and the
# potential, ROWS readings every centimetre, values that vary like a log.
csv() {
  awk -v rows="$1" 'BEGIN {
    srand(7); printf "\357\273\277ショート,,ロング,,ノルマル,,自然電位\r\n"
    for (i = 0; i < rows; i++) {
      d = sprintf("%.2f", i / 100)
      printf "%s,%.1f,%s,%.1f,%s,%.1f,%s,%d\r\n", d, 20 + 80 * rand(), d, 50 + 150 * rand(), d, 10 + 40 * rand(),
        d, int(-100 + 200 * rand())
    }
  }' >"$2"
}

# The same readings as LAS 2.0 (srand(7) draws the same values).
las() {
  awk -v rows="$1" 'BEGIN {
    srand(7)
    print "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :"
    printf "~WELL INFORMATION\n STRT.M 0.00 :\n STOP.M %.2f :\n STEP.M 0.01 :\n NULL. -999.25 :\n WELL. B :\n", (rows - 1) / 100
    print "~CURVE INFORMATION\n DEPT.M :\n SN.OHMM :\n LN.OHMM :\n NM.OHMM :\n SP.MV :\n~A"
    for (i = 0; i < rows; i++) {
      printf "%.2f %.1f %.1f %.1f %d\n", i / 100, 20 + 80 * rand(), 50 + 150 * rand(), 10 + 40 * rand(), int(-100 + 200 * rand())
    }
  }' >"$2"
}

empty_project() {  # BOREHOLES FILE
  { echo '<?xml version="1.0" encoding="UTF-8"?>'; echo '<project>'
    for i in $(seq "$1"); do echo "  <boring name=\"No.$i\"/>"; done
    echo '</project>'; } >"$2"
}
