#!/usr/bin/env python3
"""Writes a large TEXT document: sections at three levels with paragraphs and lists."""
import sys

def main():
    sections = int(sys.argv[1]) if len(sys.argv) > 1 else 24000
    out = sys.stdout
    out.write("Benchmark Document\nGenerated for timing\n\nA large document made of many sections.\n\n")
    out.write(" Author: Bench\n Version: v2026.12.12\n Language: en\n\n")
    words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu".split()
    top = sub = 0
    for n in range(sections):
        if n % 6 == 0:
            top += 1
            sub = 0
            number = f"{top}."
        else:
            sub += 1
            number = f"{top}.{sub}" if n % 3 else f"{top}.{sub}"
        out.write(f"{number} Section {n} {words[n % len(words)]}\n\n")
        for p in range(2):
            line = " ".join(words[(n + p + i) % len(words)] for i in range(14))
            out.write(f"{line} https://example.com/{n}/{p}\n  continued {line}\n\n")
        out.write("- item one\n  - nested item\n    - deeper item\n- item two\n\n")
        out.write("1) first step\n2) second step\n3) third step\n\n")

if __name__ == "__main__":
    main()
