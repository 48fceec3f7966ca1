#!/usr/bin/env python3
"""Hostile inputs for the limits of the build: sidecars whose aliases stand for far more than
their text, sidecar keys built to share one hash, a heading that the template fill multiplies,
and special files named as assets.
Builds each as a project, runs `build` under a time and address-space limit, and prints wall
time, peak memory, exit status and the first line of standard error.

Usage: bench/hostile.py BIN [NAME...]    (BIN: a built scrivlet-cli; NAME: only those cases)
"""
import os
import shutil
import subprocess
import sys
import tempfile

DOC = "T\n\n Author: A\n Version: v2024.01.01\n\n1 A\n\nPara one.\n"
TARGET = "target: {section: '1', after_paragraph: 0}"
TIMEOUT_SECONDS = 20
ADDRESS_SPACE_KIB = 3 * 1024 * 1024


def flow(items):
    return "[" + ", ".join(items) + "]"


def chain_of_lists():
    # a0 holds ten scalars, each further list ten aliases of the one before: a3 stands for
    # 10,000 scalars; 68 events in all.
    text = "a0: &a0 " + flow(["x"] * 10) + "\n"
    for i in range(1, 4):
        text += f"a{i}: &a{i} " + flow([f"*a{i - 1}"] * 10) + "\n"
    text += f"injections:\n  - {{type: code_block, content: x, render_hints: {{data: *a3}}, {TARGET}}}\n"
    return text


def tables_sharing_rows():
    # One 400-row list, its rows aliases of one row, shared by 150 table entries: 8 KB.
    rows = flow(["*row"] * 400)
    text = f"row: &row [a, b, c]\nrows: &rows {rows}\nheaders: &h [h, i, j]\nplace: &t {TARGET[8:]}\n"
    return text + "injections:\n" + "  - {type: table, headers: *h, rows: *rows, target: *t}\n" * 150


def aliases_of_a_long_list():
    text = "items: &items " + flow(["x"] * 10_000) + "\n"
    hints = flow(["*items"] * 105)
    return text + f"injections:\n  - {{type: code_block, content: x, render_hints: {{all: {hints}}}, {TARGET}}}\n"


def aliases_of_a_long_string(count):
    def make():
        text = "big: &big " + "y" * 1_000_000 + "\ninjections:\n"
        return text + f"  - {{type: paragraph, text: *big, {TARGET}}}\n" * count
    return make


def links_under_the_budget():
    # The largest page repeated copies may still build: a 1 MB link full of "&", shown twice
    # and escaped, in 42 paragraphs.
    text = "big: &big 'https://e.com/?" + "&" * 1_000_000 + "'\ninjections:\n"
    return text + f"  - {{type: paragraph, text: *big, {TARGET}}}\n" * 42


def deep_lists_under_the_budget():
    # 125 aliases of a 10,000-item list nested 120 deep: JSON lines indented 240 spaces.
    deep = "[" * 120 + flow(["~"] * 10_000)[1:-1] + "]" * 120
    hints = flow(["*d"] * 125)
    return f"d: &d {deep}\ninjections:\n  - {{type: code_block, content: x, render_hints: {{a: {hints}}}, {TARGET}}}\n"


def keys_under_an_unread_key(count, colliding):
    # Keys [i, b] under a key nothing reads. Colliding: b is solved for from i so that every key
    # had one hash under the fixed combiner values were once hashed with, which made each key a
    # comparison with all before it; otherwise b is an ordinary number, for the cost to compare.
    mask = (1 << 64) - 1
    k = 0x9e3779b97f4a7c15

    def mix(seed, h):
        return seed ^ ((h + k + (seed << 6) + (seed >> 2)) & mask)

    def make():
        lines = ["flood:"]
        for i in range(count):
            if colliding:
                h = mix(4, mix(2, i))
                b = ((((h - k - (h << 6) - (h >> 2)) & mask) ^ 2) - k - 128) & mask
            else:
                b = i * 7919 + 12345678901234567
            lines.append(f"  [{i}, {b}]: 0")
        return "\n".join(lines) + f"\ninjections:\n  - {{type: paragraph, text: x, {TARGET}}}\n"
    return make


def sidecar_case(make_sidecar):
    def setup(project):
        write(project, "SIDECAR/sidecar.yaml", make_sidecar())
    return setup


def multiplied_heading(project):
    body = (" ".join(["word"] * 200) + "\n\n") * 1000  # about 1 MB of paragraphs
    write(project, "input.svt", "T\n\n Author: A\n Version: v2024.01.01\n\n1 " + "{CONTENT}" * 1110 + "\n\n" + body)


def special_asset(kind, role):
    def setup(project):
        path = {"image": "SIDECAR/img.png", "template": "SIDECAR/templates/paragraph.html",
                "stylesheet": "SIDECAR/css/reset.css"}[role]
        os.makedirs(os.path.dirname(os.path.join(project, path)), exist_ok=True)
        if kind == "fifo":
            os.mkfifo(os.path.join(project, path))
        else:
            os.symlink("/dev/zero", os.path.join(project, path))
        entries = f"injections:\n  - {{type: figure, src: SIDECAR/img.png, {TARGET}}}\n" if role == "image" else ""
        write(project, "SIDECAR/sidecar.yaml", entries)
    return setup


CASES = {
    "chain-of-lists": sidecar_case(chain_of_lists),
    "150-tables-sharing-rows": sidecar_case(tables_sharing_rows),
    "105-aliases-of-10000-items": sidecar_case(aliases_of_a_long_list),
    "1mb-string-x500": sidecar_case(aliases_of_a_long_string(500)),
    "1mb-string-x2000": sidecar_case(aliases_of_a_long_string(2000)),
    "1mb-link-x42-under-the-budget": sidecar_case(links_under_the_budget),
    "deep-list-x125-under-the-budget": sidecar_case(deep_lists_under_the_budget),
    "50000-keys-sharing-a-fixed-hash": sidecar_case(keys_under_an_unread_key(50_000, True)),
    "50000-ordinary-keys": sidecar_case(keys_under_an_unread_key(50_000, False)),
    "heading-with-1110-content-slots": multiplied_heading,
    "fifo-image": special_asset("fifo", "image"),
    "fifo-template": special_asset("fifo", "template"),
    "fifo-stylesheet": special_asset("fifo", "stylesheet"),
    "dev-zero-image": special_asset("zero", "image"),
    "dev-zero-template": special_asset("zero", "template"),
}


def write(project, relative, text):
    path = os.path.join(project, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def run(binary, project, scratch):
    timing = os.path.join(scratch, "time")
    command = ["/usr/bin/time", "-f", "%e %M", "-o", timing, "timeout", str(TIMEOUT_SECONDS), "bash", "-c",
               f"ulimit -v {ADDRESS_SPACE_KIB}; exec \"$0\" build .", binary]
    done = subprocess.run(command, cwd=project, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    with open(timing) as f:
        last = f.read().split("\n")[-2].split()
    seconds, kib = float(last[0]), int(last[1])
    errors = done.stderr.decode("utf-8", "replace").splitlines()
    status = "timeout" if done.returncode == 124 else str(done.returncode)
    return seconds, kib, status, (errors[0] if errors else "")


def main():
    binary = os.path.realpath(sys.argv[1])
    names = sys.argv[2:] or list(CASES)
    scratch = tempfile.mkdtemp()
    try:
        for name in names:
            project = os.path.join(scratch, name)
            write(project, "input.svt", DOC)
            CASES[name](project)
            size = os.path.getsize(os.path.join(project, "SIDECAR/sidecar.yaml")) \
                if os.path.isfile(os.path.join(project, "SIDECAR/sidecar.yaml")) else 0
            seconds, kib, status, error = run(binary, project, scratch)
            print(f"{name:34} sidecar {size / 1e6:6.2f} MB  {seconds:6.2f} s  peak {kib / 1024:7.1f} MB  "
                  f"status {status:7}  {error}")
            shutil.rmtree(project)
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
