#!/usr/bin/env python3
"""The table fuzz/coverage.sh prints, from what llvm-cov wrote in BUILD.

    coverage_table.py BUILD SRC_ROOT LIST_FUNCTIONS(0|1)

BUILD holds summary.json and export.json (llvm-cov export), functions.txt
(llvm-cov report -show-functions), compiled.txt (the function names the
merged profile holds) and mismatch.log (llvm-cov report -dump's stderr).
"""
import collections
import json
import re
import subprocess
import sys

build, root, list_functions = sys.argv[1], sys.argv[2], sys.argv[3] == "1"


def folder_of(name):
    return name[len(root):].split("/")[0]


# A mismatch other than the hash-0 record of an inline function some file
# does not compile means a function counted from the wrong record, or not
# at all: say so, the figures are not to be trusted then.
mismatched = re.findall(r"No profile record found for '([^']+)' with hash = (0x[0-9a-f]+)",
                        open(f"{build}/mismatch.log").read())
counted = {f["name"] for f in json.load(open(f"{build}/export.json"))["data"][0]["functions"]}
bad = sorted({n for n, h in mismatched if int(h, 16) != 0} | {n for n, _ in mismatched if n not in counted})
if bad:
    print(f"warning: {len(bad)} functions have records that do not match their code; "
          "the figures leave them out:", file=sys.stderr)
    for n in bad:
        print(f"  {n}", file=sys.stderr)

# Per function of src/: its file, its lines and the lines missed.
compiled = set(open(f"{build}/compiled.txt").read().split())
functions = []  # (file, name, lines, missed)
file = None
for line in open(f"{build}/functions.txt"):
    m = re.match(r"File '(.*)':$", line)
    if m:
        file = m.group(1)
        continue
    f = line.split()
    if file is None or len(f) != 10 or not f[1].isdigit() or f[0] == "TOTAL":
        continue
    if file.startswith(root):
        functions.append((file, f[0], int(f[4]), int(f[5])))

# A function no program compiles has no record in the profile: its lines
# cannot run. A template's other instances share its lines, so only whole
# functions of their own name are taken out.
never_built = [(file, name, lines) for file, name, lines, missed in functions
               if name not in compiled and lines == missed and lines > 0]
unbuilt = collections.Counter()
for file, _, lines in never_built:
    unbuilt[folder_of(file)] += lines

per = collections.OrderedDict()
for f in sorted(json.load(open(f"{build}/summary.json"))["data"][0]["files"], key=lambda f: f["filename"]):
    if not f["filename"].startswith(root):
        continue
    c = per.setdefault(folder_of(f["filename"]), [0, 0])
    c[0] += f["summary"]["lines"]["covered"]
    c[1] += f["summary"]["lines"]["count"]
for folder, c in per.items():
    c[1] -= unbuilt[folder]
total = [sum(c[0] for c in per.values()), sum(c[1] for c in per.values())]

print(f"{'folder':<12}{'lines':>8}{'covered':>9}{'%':>8}{'not built':>11}")
for folder, (cov, count) in list(per.items()) + [("src/", total)]:
    nb = sum(unbuilt.values()) if folder == "src/" else unbuilt[folder]
    print(f"{folder:<12}{count:>8}{cov:>9}{100.0 * cov / max(count, 1):>8.1f}{nb:>11}")
all_lines = total[1] + sum(unbuilt.values())
print(f"(not built: lines of functions no program compiles, left out of the lines; "
      f"counting them, src/ is {100.0 * total[0] / max(all_lines, 1):.1f}%)")

if list_functions:

    def demangle(names):
        plain = [n.split(":", 1)[1] if ":" in n else n for n in names]
        out = subprocess.run(["c++filt"], input="\n".join(plain), capture_output=True, text=True).stdout
        return out.splitlines() if out else plain

    never_run = [(file, name, lines) for file, name, lines, missed in functions
                 if name in compiled and lines == missed and lines > 0]
    # A template instance whose lines another instance ran misses no line.
    names = demangle([f[1] for f in functions])
    template = re.compile(r"<[^<>]*>")

    def bare(name):
        while template.search(name):
            name = template.sub("", name)
        return name

    ran = {(f[0], bare(n)) for f, n in zip(functions, names) if f[3] < f[2]}
    for title, rows in (("functions never reached", never_run),
                        ("functions no program compiles (run only while compiling, or called nowhere)",
                         never_built)):
        print(f"== {title}: {len(rows)}")
        rows.sort()
        for (file, _, lines), name in zip(rows, demangle([r[1] for r in rows])):
            other = " (another instance runs them)" if (file, bare(name)) in ran else ""
            print(f"{file[len(root):]}: {name} ({lines} lines){other}")
