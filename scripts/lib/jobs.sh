# Sourced by the scripts: as many compile jobs as memory allows (about 1.2 GB each), at most
# one per core.
jobs_for_memory() {
  local avail_kb cores n
  avail_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 4000000)
  cores=$(nproc)
  n=$(( avail_kb / 1200000 ))
  [ "$n" -lt 1 ] && n=1
  [ "$n" -gt "$cores" ] && n=$cores
  echo "$n"
}
