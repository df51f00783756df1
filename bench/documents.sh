#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Document dates: kalvento-cli analyse (document dates as the only sources) over 1,000 PDFs and
# over 1,000 .msg messages, against a bare `pdfinfo` loop over the same PDFs, in the same run on
# a warm cache. Prints the time per file and the ratio.
#
#   bash bench/documents.sh            (BENCH_FILES=... for another count)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${KALVENTO_CLI:-$root/build/release/bin/kalvento-cli}"
files="${BENCH_FILES:-1000}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kalvento-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pdf" "$work/msg"

# One small PDF with both dates and one message with a Date header, copied.
python3 - "$work/sample.pdf" <<'PY'
import sys
objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
    "<< /CreationDate (D:20190714101233+02'00') /ModDate (D:20200102030405Z) >>",
]
pdf = b"%PDF-1.4\n"
offsets = []
for i, body in enumerate(objects):
    offsets.append(len(pdf))
    pdf += f"{i + 1} 0 obj\n{body}\nendobj\n".encode()
xref = len(pdf)
pdf += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
for offset in offsets:
    pdf += f"{offset:010d} 00000 n \n".encode()
pdf += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R /Info 4 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
open(sys.argv[1], "wb").write(pdf)
PY
for ((i = 0; i < files; i++)); do
  cp "$work/sample.pdf" "$work/pdf/doc_$i.pdf"
  cp "$root/tests/fuzz/corpus/msg_compound/headers.msg" "$work/msg/mail_$i.msg"
done

settings="$work/bench.ini"
analyse() {  # folder
  "$cli" analyse --settings "$settings" --created "DOCS created" --modified "DOCS modified" \
    --no-recursive "$1/" >"$work/out.txt"
}
run_pdf() { analyse "$work/pdf"; }
run_msg() { analyse "$work/msg"; }
run_pdfinfo() { for f in "$work"/pdf/*.pdf; do pdfinfo -rawdates "$f"; done >/dev/null 2>&1; }

run_pdf; run_msg; run_pdfinfo
dated=$(grep -c $'\t20' "$work/out.txt" || true)
source "$(dirname "$0")/best_of_three.sh"
pdf=$(best run_pdf)
msg=$(best run_msg)
loop=$(best run_pdfinfo)
per_file() { echo "$1 * 1000 / $files" | bc -l; }

printf 'files:                   %d PDFs, %d messages (%d messages dated)\n' "$files" "$files" "$dated"
printf 'PDF dates (ours):        %.3f s, %.2f ms per file (goal <= 1)\n' "$pdf" "$(per_file "$pdf")"
printf 'pdfinfo loop:            %.3f s, %.2f ms per file\n' "$loop" "$(per_file "$loop")"
printf 'ratio ours/pdfinfo loop: %.2f (goal <= 0.15)\n' "$(echo "$pdf / $loop" | bc -l)"
printf '.msg dates (ours):       %.3f s, %.2f ms per file (goal <= 1)\n' "$msg" "$(per_file "$msg")"
