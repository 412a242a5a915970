# Sourced by the scripts: as many compile jobs as memory allows (about 1.2 GB each), at most
# one per core. When other builds are already compiling on this machine (several checkouts,
# presets or developers side by side), take at most four: their compilers have not reached
# their peak memory yet, and a dozen builds each sized for the whole machine drive it out of
# memory.
jobs_for_memory() {
  local avail_kb cores n busy
  avail_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 4000000)
  cores=$(nproc)
  n=$(( avail_kb / 1200000 ))
  [ "$n" -lt 1 ] && n=1
  [ "$n" -gt "$cores" ] && n=$cores
  busy=$(pgrep -c -x cc1plus 2>/dev/null) || busy=0
  [ "$busy" -gt 0 ] && [ "$n" -gt 4 ] && n=4
  echo "$n"
}
