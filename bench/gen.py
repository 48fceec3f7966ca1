#!/usr/bin/env python3
"""Writes a deterministic large project: input.svt and SIDECAR/sidecar.yaml.

Usage: gen.py DIR MEGABYTES
Sections at three levels, paragraphs of about 300 characters with URLs, bullet and
ordered lists, and one injection per 20 sections of each kind (figure, code block,
table, admonition, paragraph).
"""
import os
import sys

WORDS = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
         "omicron pi rho sigma tau upsilon phi chi psi omega").split()
KINDS = ["figure", "code_block", "table", "admonition", "paragraph"]


def paragraph(n, p):
    words = [WORDS[(n * 7 + p * 3 + i) % len(WORDS)] for i in range(40)]
    words.insert(12, f"https://example.com/docs/{n}/{p}")
    words.insert(30, f"www.example.org/{n}")
    text = " ".join(words)
    return text[:300].rstrip() + "."


def main():
    out_dir, megabytes = sys.argv[1], float(sys.argv[2])
    target = int(megabytes * 1_000_000)
    os.makedirs(os.path.join(out_dir, "SIDECAR"), exist_ok=True)
    numbers = []
    size = 0
    with open(os.path.join(out_dir, "input.svt"), "w") as text:
        head = ("Benchmark Document\nGenerated for timing\n\nA large generated document.\n\n"
                " Author: Bench\n Version: v2026.12.12\n Language: en\n\n")
        text.write(head)
        size += len(head)
        top = sub = subsub = 0
        n = 0
        while size < target:
            if n % 9 == 0:
                top += 1
                sub = 0
                number = f"{top}."
            elif n % 3 == 0 or sub == 0:
                sub += 1
                subsub = 0
                number = f"{top}.{sub}"
            else:
                subsub += 1
                number = f"{top}.{sub}.{subsub}"
            numbers.append(number.rstrip("."))
            block = [f"{number} Section {n} {WORDS[n % len(WORDS)]}\n\n"]
            for p in range(2):
                block.append(paragraph(n, p) + "\n\n")
            if n % 2 == 0:
                block.append("- first item\n  - nested item\n    - deeper item\n- second item\n\n")
            else:
                block.append("1) first step\n2) second step\n3) third step\n\n")
            chunk = "".join(block)
            text.write(chunk)
            size += len(chunk)
            n += 1
    with open(os.path.join(out_dir, "SIDECAR", "sidecar.yaml"), "w") as side:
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


if __name__ == "__main__":
    main()
