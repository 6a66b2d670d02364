#!/usr/bin/env python3
"""What touching one header costs: the objects that include it (ninja's dependency log) and
their share of the compile time of the last full build (ninja's build log).

Usage: scripts/rebuild_share.py BUILD_DIR HEADER [HEADER...]
Run it after a clean build of BUILD_DIR (rm -rf BUILD_DIR; cmake ...; cmake --build ...), so
that the build log holds every object's compile time from the same run.
"""
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build, headers = sys.argv[1], sys.argv[2:]
    deps, current = {}, None
    listing = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True,
                             text=True, check=True).stdout
    for line in listing.splitlines():
        if line and not line.startswith(" ") and ": #deps" in line:
            current = line.split(":")[0]
            deps[current] = []
        elif line.strip() and current:
            deps[current].append(line.strip())
    took = {}
    with open(f"{build}/.ninja_log") as log:
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or len(fields) < 5:
                continue
            took[fields[3]] = int(fields[1]) - int(fields[0])
    objects = [o for o in deps if o.endswith(".o")]
    total = sum(took.get(o, 0) for o in objects)
    for header in headers:
        hit = [o for o in objects if any(d.endswith(header) for d in deps[o])]
        share = sum(took.get(o, 0) for o in hit) / total if total else 0
        print(f"{header}: {len(hit)} of {len(objects)} objects, {share:.2f} of the compile time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
