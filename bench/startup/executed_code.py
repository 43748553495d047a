"""Counts a program's executed code from a callgrind dump made with
--dump-instr=yes --compress-strings=no --compress-pos=no: the instructions,
the functions holding them, and the 4 KB pages and 64 KB windows of the
file they lie in, with any that lie in its cold code (.text.cold). With
--layout FILE, it also writes the input sections of code that ran, read from
the program's link map (PROGRAM.map), as patterns of a linker script
(app/executed_code.ld).

usage: executed_code.py NAME PROGRAM DUMP [--layout FILE]
"""
import bisect
import collections
import os
import re
import subprocess
import sys

PAGE = 4096
WINDOW = 64 * 1024
MAX_INSTRUCTION = 15


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def executed_addresses(dump, program):
    """The addresses of the instructions the program's own file ran.

    Callgrind gives the addresses of an object it knows relative to the
    object; code it could not place ("ob=???") keeps its address in the
    process, and is placed here by the functions it names.
    """
    addresses = set()
    unplaced = {}  # function name -> addresses in the process
    current = function = None
    with open(dump, errors="replace") as lines:
        for line in lines:
            if line.startswith("ob="):
                name = line[3:].strip()
                current = os.path.realpath(name) if name.startswith("/") else name
            elif line.startswith("fn="):
                function = line[3:].strip()
            elif line.startswith("0x") and current == program:
                addresses.add(int(line.split()[0], 16))
            elif line.startswith("0x") and current == "???":
                unplaced.setdefault(function, []).append(int(line.split()[0], 16))
    named = {}
    for line in run("nm", "-C", "--defined-only", program).splitlines():
        fields = line.split(maxsplit=2)
        if len(fields) == 3 and fields[1] in "tTwW":
            named.setdefault(fields[2], int(fields[0], 16))
    bases = collections.Counter(min(at) - named[f] for f, at in unplaced.items() if f in named)
    if bases:
        base = bases.most_common(1)[0][0]
        for f, at in unplaced.items():
            if f in named:
                addresses.update(a - base for a in at)
    return addresses


def sections(program):
    found = {}
    for line in run("readelf", "-SW", program).splitlines():
        m = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", line)
        if m:
            found[m.group(1)] = (int(m.group(2), 16), int(m.group(3), 16))
    return found


def instruction_lengths(program):
    starts = [int(m.group(1), 16)
              for m in re.finditer(r"^\s+([0-9a-f]+):", run("objdump", "-d", "--no-show-raw-insn", program),
                                   re.M)]
    # An x86 instruction has at most 15 bytes: the last one before a gap in
    # the code (between two segments) ends long before the next one starts.
    return {a: min(b - a, MAX_INSTRUCTION) for a, b in zip(starts, starts[1:])}


def functions(program):
    found = []
    for line in run("nm", "-S", "--defined-only", program).splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "tTwW":
            found.append((int(fields[0], 16), int(fields[1], 16)))
    return sorted(set(found))


def input_sections(link_map):
    """The code's input sections in a GNU ld link map: (address, size,
    section, file). A long section name has its address, size and file on
    the next line."""
    found = []
    pending = None
    with open(link_map, errors="replace") as lines:
        for line in lines:
            fields = line.split()
            if line.startswith(" .text") and len(fields) == 1:
                pending = fields[0]
                continue
            if pending and len(fields) == 3:
                fields = [pending] + fields
            elif not line.startswith(" .text"):
                fields = []
            pending = None
            if len(fields) == 4 and fields[1].startswith("0x") and int(fields[2], 16) > 0:
                found.append((int(fields[1], 16), int(fields[2], 16), fields[0], fields[3]))
    return sorted(found)


def file_pattern(path):
    """"dir/libui.a(TBitmap.cpp.o)" as ld matches it: "*libui.a:TBitmap.cpp.o"."""
    m = re.fullmatch(r"(.*)\((.*)\)", path)
    if m:
        return f"*{os.path.basename(m.group(1))}:{m.group(2)}"
    return "*" + os.path.basename(path)


def section_pattern(section):
    """A function's own section, and those of the copies the compiler may
    make of it ("f.constprop.0", "f.isra.0"), whose numbering changes with
    the optimisation level: a mangled name holds no dot."""
    m = re.fullmatch(r"(\.text\.(?:startup\.|hot\.)?[^.]+)(\..*)?", section)
    if not m:
        return f"*({section})"
    return f"*({m.group(1)} {m.group(1)}.*)"


def write_layout(out, program, addresses):
    """Each input section that holds executed code as a pattern: by its name
    where the compiler gave the function a section of its own, by its file
    otherwise (the start files, the run-time library's members)."""
    found = input_sections(program + ".map")
    if not found:
        sys.exit(f"executed_code.py: no code in the link map {program}.map")
    first = [f[0] for f in found]
    patterns = set()
    for a in addresses:
        i = bisect.bisect_right(first, a) - 1
        if i < 0 or a >= found[i][0] + found[i][1]:
            continue
        section, path = found[i][2], found[i][3]
        patterns.add(section_pattern(section) if section != ".text" else f"{file_pattern(path)}(.text)")
    with open(out, "w") as text:
        text.write("/* The code a normal run executes, by input section: written by\n"
                   "   bench/startup/executed-code-pages --layout from such a run; not to be\n"
                   "   edited by hand. Included by code_layout.ld. */\n")
        text.writelines(p + "\n" for p in sorted(patterns))
    print(f"  wrote {len(patterns)} input sections of executed code to {out}")


def main(name, program, dump, layout=None):
    program = os.path.realpath(program)
    addresses = executed_addresses(dump, program)
    if not addresses:
        sys.exit(f"executed_code.py: no code of {program} in {dump}")
    lengths = instruction_lengths(program)
    table = sections(program)
    code = [s for s in (".init", ".plt", ".plt.got", ".text.hot", ".text", ".text.cold", ".fini") if s in table]
    low = min(table[s][0] for s in code)
    high = max(table[s][0] + table[s][1] for s in code)

    starts = functions(program)
    first = [f[0] for f in starts]
    ran = set()
    for a in addresses:
        i = bisect.bisect_right(first, a) - 1
        if i >= 0 and a < starts[i][0] + starts[i][1]:
            ran.add(starts[i])
    pages = {a // PAGE for a in addresses}
    windows = {a // WINDOW for a in addresses}
    cold = table.get(".text.cold")
    in_cold = [a for a in addresses if cold and cold[0] <= a < cold[0] + cold[1]]

    print(f"{name}: {program}")
    print(f"  code: {high - low} bytes from {low:#x} to {high:#x}"
          + (f", of them cold {cold[1]} bytes from {cold[0]:#x}" if cold else ", no cold part"))
    print(f"  executed: {len(addresses)} instructions, {sum(lengths.get(a, 1) for a in addresses)} bytes,"
          f" in {len(ran)} functions of {sum(f[1] for f in ran)} bytes")
    print(f"  4 KB pages holding executed code: {len(pages)} of {(high - 1) // PAGE - low // PAGE + 1}")
    print(f"  64 KB windows holding executed code: {len(windows)} of {(high - 1) // WINDOW - low // WINDOW + 1}"
          f" ({', '.join(hex(w * WINDOW) for w in sorted(windows))})")
    print(f"  executed instructions in the cold code: {len(in_cold)}")
    def mark(page):
        if page in pages:
            return "#"
        mapped = any(table[s][0] // PAGE <= page <= (table[s][0] + table[s][1] - 1) // PAGE for s in code)
        return "." if mapped else " "
    line = "".join(mark(p) for p in range(low // PAGE, (high - 1) // PAGE + 1))
    print("  pages, one character each from the first (#: executed code, blank: no code):")
    for i in range(0, len(line), 64):
        print("    " + line[i:i + 64])
    if layout:
        write_layout(layout, program, addresses)


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[4] == "--layout":
        main(*sys.argv[1:4], layout=sys.argv[5])
    elif len(sys.argv) == 4:
        main(*sys.argv[1:])
    else:
        sys.exit(__doc__)
