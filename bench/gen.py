#!/usr/bin/env python3
"""Writes deterministic benchmark projects.

Usage: gen.py DIR MEGABYTES
       gen.py DIR --placement N [--select after_paragraph|after_block|append]

The first form writes DIR/input.svt, DIR/SIDECAR/sidecar.yaml, DIR/SIDECAR/subsections.yaml
and DIR/input.md: sections at three levels, paragraphs of about 300 characters with URLs,
bullet and ordered lists, and one injection per 20 sections of each kind (figure, code block,
table, admonition, paragraph) in sidecar.yaml; subsections.yaml holds one entry for every
subsection (code blocks, CSV tables, paragraphs and admonitions wrapping two blocks). input.md holds the same words as Markdown (the cover as a title heading and
paragraphs, numbered headings as # to ###, the same lists), for Markdown converters.

The second form writes a one-section document and a sidecar file with N paragraph
injections into that section: all after its first paragraph (the default), all after its
first block, or all appended (no selector).
"""
import argparse
import os

WORDS = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
         "omicron pi rho sigma tau upsilon phi chi psi omega").split()
KINDS = ["figure", "code_block", "table", "admonition", "paragraph"]
TITLE, SUBTITLE, DESCRIPTION = "Benchmark Document", "Generated for timing", "A large generated document."
METADATA = [("Author", "Bench"), ("Version", "v2026.12.12"), ("Language", "en")]
BULLETS = ["- first item", "  - nested item", "    - deeper item", "- second item"]
STEPS = ["first step", "second step", "third step"]


def paragraph(n, p):
    words = [WORDS[(n * 7 + p * 3 + i) % len(WORDS)] for i in range(40)]
    words.insert(12, f"https://example.com/docs/{n}/{p}")
    words.insert(30, f"www.example.org/{n}")
    text = " ".join(words)
    return text[:300].rstrip() + "."


def section_numbers():
    """Yields the section numbers as written: 1., 1.1, 1.1.1, 1.1.2, 1.2, ..."""
    top = sub = subsub = 0
    n = 0
    while True:
        if n % 9 == 0:
            top += 1
            sub = 0
            yield f"{top}."
        elif n % 3 == 0 or sub == 0:
            sub += 1
            subsub = 0
            yield f"{top}.{sub}"
        else:
            subsub += 1
            yield f"{top}.{sub}.{subsub}"
        n += 1


def section_blocks(n, ordered_marker):
    """The paragraphs and the list of section n, each a string without its final blank line."""
    blocks = [paragraph(n, p) for p in range(2)]
    if n % 2 == 0:
        blocks.append("\n".join(BULLETS))
    else:
        blocks.append("\n".join(f"{i}{ordered_marker} {step}" for i, step in enumerate(STEPS, 1)))
    return blocks


def text_chunk(n, number):
    title = f"{number} Section {n} {WORDS[n % len(WORDS)]}"
    return "".join(block + "\n\n" for block in [title] + section_blocks(n, ")"))


def markdown_chunk(n, number):
    level = number.rstrip(".").count(".") + 1
    title = f"{'#' * level} {number} Section {n} {WORDS[n % len(WORDS)]}"
    return "".join(block + "\n\n" for block in [title] + section_blocks(n, "."))


def write_sidecar(path, numbers):
    with open(path, "w") as side:
        side.write("render:\n  outline:\n    max_depth: 3\ninjections:\n")
        for i, number in enumerate(numbers[::20]):
            kind = KINDS[i % len(KINDS)]
            side.write(f"  - type: {kind}\n")
            if kind == "figure":
                side.write(f"    src: \"SIDECAR/missing-{i}.png\"\n    caption: \"Figure {i}\"\n")
            elif kind == "code_block":
                side.write("    language: sh\n    content: \"echo one\\necho two\\n\"\n")
            elif kind == "table":
                side.write("    columns: [\"Name\", \"Value\"]\n    data_source: \"a,1\\nb,2\\n\"\n")
            elif kind == "admonition":
                side.write(f"    level: note\n    text: \"Note {i}\"\n")
            else:
                side.write(f"    text: \"Injected paragraph {i}\"\n")
            side.write(f"    target:\n      section: \"{number}\"\n      after_paragraph: 0\n")


def write_subsection_sidecar(path, numbers):
    """One entry for every subsection, in turn a code block, a CSV table, a paragraph and an
    admonition wrapping the subsection's first two blocks."""
    with open(path, "w") as side:
        side.write("render:\n  outline:\n    max_depth: 3\ninjections:\n")
        subsections = [number for number in numbers if "." in number]
        for i, number in enumerate(subsections):
            kind = i % 4
            if kind == 0:
                side.write(f"  - type: code_block\n    language: python\n    caption: \"Listing {i}\"\n"
                           f"    content: \"def f{i}(x):\\n    return x * {i}\\n\"\n")
            elif kind == 1:
                side.write(f"  - type: table\n    caption: \"Table {i}\"\n"
                           f"    csv: \"name,value,unit\\nalpha,{i},m\\nbeta,{i + 1},s\\n\"\n")
            elif kind == 2:
                side.write(f"  - type: paragraph\n    text: \"An injected paragraph for subsection {number}, "
                           f"see https://example.com/{i}.\"\n")
            else:
                side.write(f"  - type: note\n    title: \"Note {i}\"\n")
            place = "start_block: 0, end_block: 1" if kind == 3 else "after_paragraph: 0"
            side.write(f"    target: {{section: \"{number}\", {place}}}\n")


def write_document(out_dir, megabytes):
    target = int(megabytes * 1_000_000)
    os.makedirs(os.path.join(out_dir, "SIDECAR"), exist_ok=True)
    numbers = []
    with open(os.path.join(out_dir, "input.svt"), "w") as text, \
            open(os.path.join(out_dir, "input.md"), "w") as markdown:
        head = (f"{TITLE}\n{SUBTITLE}\n\n{DESCRIPTION}\n\n"
                + "".join(f" {key}: {value}\n" for key, value in METADATA) + "\n")
        text.write(head)
        markdown.write(f"# {TITLE}\n\n{SUBTITLE}\n\n{DESCRIPTION}\n\n"
                       + "\n".join(f"{key}: {value}" for key, value in METADATA) + "\n\n")
        size = len(head)
        for n, number in enumerate(section_numbers()):
            if size >= target:
                break
            numbers.append(number.rstrip("."))
            chunk = text_chunk(n, number)
            text.write(chunk)
            markdown.write(markdown_chunk(n, number))
            size += len(chunk)
    write_sidecar(os.path.join(out_dir, "SIDECAR", "sidecar.yaml"), numbers)
    write_subsection_sidecar(os.path.join(out_dir, "SIDECAR", "subsections.yaml"), numbers)


PLACEMENT_SELECTORS = {"after_paragraph": ", after_paragraph: 0", "after_block": ", after_block: 0",
                       "append": ""}


def write_placement(out_dir, count, select):
    os.makedirs(os.path.join(out_dir, "SIDECAR"), exist_ok=True)
    with open(os.path.join(out_dir, "input.svt"), "w") as text:
        text.write("Placement Benchmark\n\n Author: Bench\n Version: v2026.12.12\n\n"
                   "1 Target section\n\nThe paragraph every injection is placed by.\n")
    selector = PLACEMENT_SELECTORS[select]
    with open(os.path.join(out_dir, "SIDECAR", "sidecar.yaml"), "w") as side:
        side.write("injections:\n")
        for i in range(count):
            side.write(f"  - type: paragraph\n    text: \"Injected paragraph {i}\"\n"
                       f"    target: {{section: \"1\"{selector}}}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir")
    parser.add_argument("megabytes", nargs="?", type=float)
    parser.add_argument("--placement", type=int, metavar="N")
    parser.add_argument("--select", choices=sorted(PLACEMENT_SELECTORS), default="after_paragraph")
    args = parser.parse_args()
    if (args.megabytes is None) == (args.placement is None):
        parser.error("give either MEGABYTES or --placement N")
    if args.placement is not None:
        write_placement(args.dir, args.placement, args.select)
    else:
        write_document(args.dir, args.megabytes)


if __name__ == "__main__":
    main()
