#!/usr/bin/env bash
# The output's loss into one receiver (olad, from Debian's ola package, as a test
# receiver only) beside a reference sender's, run alternately: two private network
# namespaces joined by a veth pair, the senders in one (10.0.0.1) and olad in the
# other (10.0.0.2, default receive buffer). Each run sends 1,000 universes at 33 fps
# for BENCH_SECONDS (3); the loss is what the receiving namespace's UDP counters
# say the receive buffers dropped (RcvbufErrors) against what the sender sent.
# With CAPTURE=DIR each run is also captured there (tcpdump on the sending end of
# the veth pair, udp port 6454: the stamps are the senders', not bunched by the
# receiving side's scheduling) and summed up by tools/bench-olad-capture.py.
# CPUS (default 0,1) pins the senders and olad to the same cores.
#   usage (root): tools/bench-olad-loss.sh OURS REFERENCE [RUNS=3]
#     OURS: a command that runs bench_output (BENCH_NODE is set for it)
#     REFERENCE: the built tools/bench-reference-sender.c
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OURS REFERENCE [RUNS]" >&2; exit 2; }
ours=$1 reference=$2 runs=${3:-3}
cpus=${CPUS:-0,1}
here=$(cd "$(dirname "$0")" && pwd)
tx=vumtx$$ rx=vumrx$$
conf=$(mktemp -d)
olad_pid=
cleanup() {
  [ -n "$olad_pid" ] && kill "$olad_pid" 2>/dev/null && wait "$olad_pid" 2>/dev/null || true
  ip netns del "$tx" 2>/dev/null || true
  ip netns del "$rx" 2>/dev/null || true
  rm -rf "$conf"
}
trap cleanup EXIT
ip netns add "$tx"
ip netns add "$rx"
ip link add vtx$$ netns "$tx" type veth peer name vrx$$ netns "$rx"
ip -n "$tx" addr add 10.0.0.1/24 dev vtx$$
ip -n "$rx" addr add 10.0.0.2/24 dev vrx$$
for ns in "$tx" "$rx"; do ip -n "$ns" link set lo up; done
ip -n "$tx" link set vtx$$ up
ip -n "$rx" link set vrx$$ up

chown nobody "$conf"
ip netns exec "$rx" taskset -c "$cpus" setpriv --reuid=nobody --regid=nogroup --clear-groups \
  olad -c "$conf" --no-http -l 1 >"$conf/olad.log" 2>&1 &
olad_pid=$!
for _ in $(seq 100); do
  ip netns exec "$rx" ss -uln | grep -q ':6454 ' && break
  sleep 0.1
done
ip netns exec "$rx" ss -uln | grep -q ':6454 ' || { echo "olad did not bind port 6454" >&2; cat "$conf/olad.log" >&2; exit 1; }
sleep 1

udp() { ip netns exec "$rx" awk '/^Udp: [0-9]/ {print $2, $6}' /proc/net/snmp; }
run() {
  local name=$1; shift
  local before after cap=
  if [ -n "${CAPTURE:-}" ]; then
    mkdir -p "$CAPTURE"
    cap=$CAPTURE/$name.pcap
    ip netns exec "$tx" tcpdump -i vtx$$ -B 65536 -s 2048 --time-stamp-precision=nano -w "$cap" udp port 6454 2>/dev/null &
    local dump=$!
    sleep 1
  fi
  before=$(udp)
  local said
  said=$(ip netns exec "$tx" taskset -c "$cpus" "$@")
  sleep 0.5
  after=$(udp)
  if [ -n "$cap" ]; then kill -INT "$dump"; wait "$dump" || true; fi
  local sent
  sent=$(grep -oE '[0-9]+ datagrams sent' <<<"$said" | grep -oE '^[0-9]+')
  read -r in0 drop0 <<<"$before"
  read -r in1 drop1 <<<"$after"
  local dropped=$((drop1 - drop0)) received=$((in1 - in0))
  awk -v n="$name" -v s="$sent" -v r="$received" -v d="$dropped" \
    'BEGIN { printf "%-10s sent %6d, read by olad %6d, dropped by its buffer %5d: lost %.3f %%\n", n, s, r, d, 100 * d / s }'
  sed 's/^/           /' <<<"$said"
  [ -n "$cap" ] && python3 "$here/bench-olad-capture.py" "$cap" | sed 's/^/           /'
  return 0
}
for i in $(seq "$runs"); do
  BENCH_NODE=10.0.0.2 run "ours-$i" $ours
  run "ref-$i" "$reference" 10.0.0.2 1000 30 "${BENCH_SECONDS:-3}"
done
