#!/usr/bin/env python3
"""Writes small random projects that put every kind of sidecar entry to work.

Usage: gen_injections.py DIR COUNT [--seed N]

Writes DIR/p000, DIR/p001, ... each a project (input.svt, SIDECAR/sidecar.yaml, sometimes
images and templates: one paragraph template, or random templates for every key that repeat,
drop and misspell their slots and hold stray braces). The sidecar files hold injections of
every kind (figure, code block, table in each of its forms, admonition, paragraph) at every
target selector and block range wraps in both lists, at the top level or under `structure`,
with random render hints and render settings. Two projects in five are clean: the generator follows the
placements it makes so that every entry applies in strict mode. The others also target
missing sections and blocks, ranges past the end, unsupported types and unknown target
keys (WARN lines in lenient mode); in two of five of them one entry fails in both modes
(a missing or wrongly typed field, a reversed range, a YAML syntax error...), and one
document in 25 fails to parse. The same seed always writes the same files.
"""
import argparse
import os
import random
import struct
import zlib

WORDS = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu".split()
SPECIAL = ["<b>", "&amp;", "a & b", '"quoted"', "it's", "https://example.com/a?b=1&c=2",
           "www.example.org/x", "mail@example.com", "x<y>z", "émigré", "日本語", "{TITLE}"]
ADMONITION_TYPES = ["tip", "note", "warning", "example", "important", "admonition"]
CODE_TYPES = ["code", "codeblock", "code_block"]
RANGE_PAIRS = [("start_block", "end_block"), ("from_block", "to_block"),
               ("start_node", "end_node"), ("from_node", "to_node")]
HINTS = ['{title: "Hint title", n: 1}', "{b: 1, a: 2}", "{1: one, true: yes, 1.5: x}",
         "{x: .inf, y: 2.0, z: -3}", "!style {a: 1}", "{a: !x 1, list: [1, two, 3.5]}",
         "{~: bad}", "[1, 2]", '"just text"', "{}", "{nested: {deep: [a, {b: c}]}}"]
COMPONENTS = ["section", "paragraph", "bullet_list", "ordered_list", "list_item", "figure",
              "code_block", "table", "admonition", "header", "outline", "document_intro"]


class Raw(str):
    """A YAML scalar or flow value written as it is (numbers, nulls, tags, plain words)."""


def capitalized(text):
    return text[:1].upper() + text[1:]


def scalar(value):
    if isinstance(value, Raw):
        return str(value)
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, list):
        return "[" + ", ".join(scalar(item) for item in value) + "]"
    escaped = value.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\r", "\\r")
    return f'"{escaped}"'


def png_bytes():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(b"\x00\xff\x00\x00")) + chunk(b"IEND", b""))


class Section:
    def __init__(self, number, children):
        self.number = number          # as written in the heading, perhaps with a final "."
        self.children = children      # kinds of the child blocks: p, l, note, adm, x


class Project:
    def __init__(self, rng, clean, broken):
        self.rng = rng
        self.clean = clean      # every entry applies in strict mode
        self.broken = broken    # one entry fails in both modes
        self.sections = []
        self.images = []

    # ----- the TEXT document -----

    def words(self, count, special=True):
        rng = self.rng
        picked = [rng.choice(WORDS) for _ in range(count)]
        if special and rng.random() < 0.4:
            picked.insert(rng.randrange(len(picked) + 1), rng.choice(SPECIAL))
        return " ".join(picked)

    def cover(self):
        rng = self.rng
        lines = [capitalized(self.words(3))]
        if rng.random() < 0.5:
            lines.append(self.words(4))
        lines.append("")
        if rng.random() < 0.5:
            lines += [capitalized(self.words(8)) + ".", ""]
        lines += [" Author: " + self.words(2), f" Version: v2026.0{rng.randint(1, 9)}.1{rng.randint(0, 9)}"]
        if rng.random() < 0.5:
            lines.append(" Language: " + rng.choice(["en", "hu", "de"]))
        if rng.random() < 0.3:
            lines.append(" Status: draft")
        if rng.random() < 0.2:
            lines.append("  a comment line")
        return lines + [""]

    def bullet_list(self):
        rng = self.rng
        lines, level = [], 0
        for _ in range(rng.randint(1, 5)):
            level = rng.randint(0, min(level + 1, 2)) if lines else 0
            lines.append("  " * level + "- " + self.words(rng.randint(1, 4)))
        return lines

    def section_lines(self, number):
        rng = self.rng
        lines, children = [f"{number} {capitalized(self.words(2))}", ""], []
        if rng.random() < 0.1:
            return lines, children
        for _ in range(rng.randint(1, 6)):
            kind = rng.choice("ppplo")
            if kind == "p":
                block = [self.words(rng.randint(3, 12)) + "." for _ in range(rng.randint(1, 2))]
                children.append("p")
            elif kind == "l":
                block = self.bullet_list()
                children.append("l")
            else:
                block = [f"{i}) {self.words(2)}" for i in range(1, rng.randint(2, 4))]
                children.append("l")
            lines += block + [""]
        return lines, children

    def section_numbers(self):
        """Valid heading numbers: each either a new top-level section, a first child of the
        previous one or a next sibling at some level of the previous one's path."""
        rng = self.rng
        path = []
        for _ in range(rng.randint(1, 7)):
            choice = rng.random()
            if path and len(path) < 3 and choice < 0.4:
                path = path + [1]
            elif path and choice < 0.8:
                depth = rng.randint(1, len(path))
                path = path[:depth - 1] + [path[depth - 1] + 1]
            else:
                path = [path[0] + 1 if path else 1]
            number = ".".join(map(str, path))
            yield number + "." if len(path) == 1 and rng.random() < 0.3 else number

    def text(self):
        lines = self.cover()
        for number in self.section_numbers():
            body, children = self.section_lines(number)
            lines += body
            self.sections.append(Section(number, children))
        text = "\n".join(lines)
        if self.rng.random() < 0.04:   # a document the parser refuses
            text = text.replace("\n\n", "\n\t\n", 1) if self.rng.random() < 0.5 else text + "\n9 Jump\n\nx\n"
        return text

    # ----- the sidecar file -----

    def section_target(self, ranged):
        """The target's section value and the section it finds; None when a clean project has
        no section with blocks to wrap."""
        rng = self.rng
        if not self.clean and rng.random() < 0.1:
            return rng.choice(["9.9", "0", "1.1.1.1", " 1", "01"]), None
        candidates = [s for s in self.sections if s.children or not (ranged and self.clean)]
        if not candidates:
            return None
        section = rng.choice(candidates)
        written = section.number.rstrip(".")
        return (written + "." if rng.random() < 0.2 else written), section

    @staticmethod
    def nth(children, kind, n):
        found = [i for i, child in enumerate(children) if child == kind]
        return found[n] if n < len(found) else None

    def placement(self, section):
        """A placement selector and the position it gives (None: not found, appended in
        lenient mode). A clean project takes only selectors that find their block."""
        rng = self.rng
        children = section.children if section else []
        for _ in range(20):
            key = rng.choice(["append", "prepend", "after_block", "before_paragraph", "after_paragraph",
                              "after_list", "after_note"])
            if key == "append":
                return {}, len(children)
            if key == "prepend":
                return ({"prepend": False}, len(children)) if rng.random() < 0.2 else ({"prepend": True}, 0)
            n = rng.randint(0, 3)
            if key == "after_block":
                position = n + 1 if n < len(children) else None
            elif key == "after_note":
                found = self.nth(children, "note", n)
                position = None if found is None else found + 1
            else:
                found = self.nth(children, "l" if key == "after_list" else "p", n)
                position = None if found is None else found + (0 if key == "before_paragraph" else 1)
            if position is not None or not self.clean:
                return {key: n}, position
        return {}, len(children)

    def target(self, ranged, reclassify):
        """A target mapping, the section it finds and what the entry does there; None when
        a clean project has nothing to wrap."""
        rng = self.rng
        picked = self.section_target(ranged)
        if picked is None:
            return None
        written, section = picked
        target = {"section": written}
        count = len(section.children) if section else 0
        if ranged:
            first, last = rng.choice(RANGE_PAIRS)
            if self.clean:
                start = rng.randrange(count)
                end = rng.randrange(start, count)
            else:   # past the last block, or on an empty section: a WARN line in lenient mode
                start = rng.randint(0, count)
                end = rng.randint(start, count + 1)
            target[first] = start
            # A pair with one member makes an injected admonition a new one instead.
            if reclassify or self.clean or rng.random() < 0.85:
                target[last] = end
                action = ("wrap", start, end)
            else:
                action = ("place", count)
        else:
            selector, position = self.placement(section)
            target.update(selector)
            if not self.clean and rng.random() < 0.15:   # a second selector: precedence decides
                key = rng.choice(["after_block", "before_paragraph", "prepend"])
                target[key] = True if key == "prepend" else rng.randint(0, 1)
            action = ("place", position)
        if not self.clean and rng.random() < 0.06:
            target[rng.choice(["after_table", "Section", "after_pargraph", "zeta"])] = 1
        return target, section, action

    @staticmethod
    def apply(section, action, kind):
        """Follows what an entry does to its section, as lenient mode would leave it."""
        if section is None:
            return
        children = section.children
        if action[0] == "wrap":
            _, start, end = action
            if start <= end < len(children):
                children[start:end + 1] = [kind]
        else:
            position = action[1]
            children.insert(len(children) if position is None else position, kind)

    def fields(self, kind):
        """Fields of an entry of the given type, all of them acceptable."""
        rng = self.rng
        fields = {}
        if kind == "figure":
            fields["src"] = rng.choice(self.images + ["SIDECAR/missing.png", "https://example.com/i.png",
                                                     "data:image/png;base64,AA==", "", "HTTPS://X.PNG"])
            for name in ["alt", "caption"]:
                if rng.random() < 0.5:
                    fields[name] = self.words(2)
            if rng.random() < 0.4:
                fields["width"] = rng.choice(["56%", "300", "10em"])
            if rng.random() < 0.4:
                fields["alignment"] = rng.choice(["center", "left", "right"])
        elif kind in CODE_TYPES:
            choice = rng.choice(["content", "code", "both"])
            if choice in ("content", "both"):
                fields["content"] = "echo <one> & \"two\"\nexit 0\n"
            if choice in ("code", "both"):
                fields["code"] = "print('x')"
            if rng.random() < 0.6:
                fields["language"] = rng.choice(["sh", "python", "c++", ""])
            if rng.random() < 0.3:
                fields["caption"] = self.words(2)
        elif kind == "table":
            form = rng.choice(["data_source", "csv", "headers_rows"])
            if form == "data_source":
                fields["data_source"] = "a,1\nb,<2>\n"
                if rng.random() < 0.7:
                    fields["columns"] = ["Name", "Value"]
                if rng.random() < 0.3:
                    fields["csv"] = "ignored\n"
            elif form == "csv":
                fields["csv"] = rng.choice(["Name, Role\r\n\r\n  Ada , Lead\nBo,Dev\n", "a,b,\n1,,3\n",
                                            "only header\n", '"x, y",z\n1,2'])
            else:
                fields["headers"] = ["H1", "H2"]
                fields["rows"] = rng.choice([[["a", "b"], ["c & d", "e"]], [], [["x"], Raw("~")]])
            if rng.random() < 0.3:
                fields["caption"] = self.words(2)
        elif kind == "paragraph":
            fields["text"] = self.words(rng.randint(2, 8))
        else:
            if rng.random() < 0.7:
                fields["text"] = self.words(5)
            if rng.random() < 0.4:
                fields["level"] = rng.choice(["info", "Warning", "NOTE", "Note", "notes", "tip"])
            if rng.random() < 0.5:
                fields["title"] = self.words(2)
        if rng.random() < 0.3:
            fields["render_hints"] = Raw(rng.choice(HINTS))
        if rng.random() < 0.3:
            fields["id"] = rng.choice(["custom-id", "", "dup"])
        if rng.random() < 0.05:
            fields[rng.choice(["titel", "colour"])] = "ignored"
        return fields

    @staticmethod
    def admonition_kind(type_, fields):
        level = fields.get("level")
        if level is None:
            level = {"tip": "TIP", "important": "IMPORTANT", "warning": "WARNING",
                     "example": "EXAMPLE"}.get(type_.lower(), "NOTE")
        return "note" if len(level) == 4 and level.lower() == "note" else "adm"

    def entry(self, reclassify):
        rng = self.rng
        unsupported = not self.clean and rng.random() < 0.06
        if reclassify:
            type_ = rng.choice(["figure", "Note", "box"] if unsupported else ADMONITION_TYPES)
        elif unsupported:
            type_ = rng.choice(["Figure", "video", "note ", "Table"])
        else:
            type_ = rng.choice(["figure", "table", "paragraph", "admonition", rng.choice(CODE_TYPES)])
            if type_ == "admonition":
                type_ = rng.choice(ADMONITION_TYPES)
        fields = self.fields(type_)
        ranged = reclassify or (type_ in ADMONITION_TYPES and rng.random() < 0.3)
        picked = self.target(ranged, reclassify)
        if picked is None and reclassify:
            return None
        target, section, action = picked or self.target(False, False)
        kind = "p" if type_ == "paragraph" else "x"
        if type_ in ADMONITION_TYPES:
            kind = self.admonition_kind(type_, fields)
        if not unsupported:
            self.apply(section, action, kind)
        written_type = Raw(type_) if type_.strip() == type_ and rng.random() < 0.5 else type_
        if type_ == "admonition" and rng.random() < 0.2:
            written_type = Raw("!note admonition")
        return {"type": written_type, **fields, "target": target}

    def break_entry(self, entries):
        """Makes one entry fail in both modes, in one of the ways the reader or the merge refuses."""
        rng = self.rng
        index = rng.randrange(len(entries))
        entry = entries[index]
        target = entry["target"]
        type_ = str(entry["type"])
        faults = ["no type", "no target", "no section", "bad position", "bad prepend", "bad string",
                  "not a mapping", "section number", "tagged unknown key", "bad headers", "missing content"]
        fault = rng.choice(faults)
        if fault == "no type":
            del entry["type"]
        elif fault == "no target":
            del entry["target"]
        elif fault == "no section":
            del target["section"]
        elif fault == "bad position":
            key = rng.choice(["after_paragraph", "after_block", "start_block", "to_node"])
            target[key] = Raw(rng.choice(["-1", '"1"', "1.0", "true", "[0]", "!x 1"]))
        elif fault == "bad prepend":
            target["prepend"] = Raw(rng.choice(["yes", "~", "0"]))
        elif fault == "bad string":
            entry[rng.choice(["width", "title", "caption", "id"])] = Raw(rng.choice(["300", "!x ~", "[a]", "{a: 1}"]))
        elif fault == "not a mapping":
            entries[index] = Raw(rng.choice(["note", "~", "[1]", "42"]))
        elif fault == "section number":
            target["section"] = Raw(rng.choice(["2", "2.3", "~", "[1]"]))
        elif fault == "tagged unknown key":
            target["hint"] = Raw("!x 1")
        elif fault == "bad headers":
            entry["headers"] = ["a", Raw("1")]
        elif "start_block" in target or "from_block" in target or "start_node" in target or "from_node" in target:
            first = next(key for key in target if key.startswith(("start_", "from_")))
            target[first] = 99999   # a reversed range, or a pair that lost its end
        elif type_ == "figure":
            del entry["src"]
        elif type_ == "paragraph":
            del entry["text"]
        elif type_ in CODE_TYPES:
            entry.pop("content", None)
            entry.pop("code", None)
        elif type_ == "table":
            for key in ["data_source", "csv", "headers", "rows"]:
                entry.pop(key, None)
            if rng.random() < 0.5:
                entry["csv"] = "\n  \n"
        else:
            del target["section"]

    def entries_yaml(self, entries, indent):
        pad = " " * indent
        out = []
        for entry in entries:
            if isinstance(entry, Raw):
                out.append(f"{pad}- {entry}")
                continue
            first = True
            for key, value in entry.items():
                lead = f"{pad}- " if first else f"{pad}  "
                first = False
                if isinstance(value, dict):
                    out.append(f"{lead}{key}:")
                    out += [f"{pad}    {k}: {scalar(v)}" for k, v in value.items()]
                else:
                    out.append(f"{lead}{key}: {scalar(value)}")
        return out

    def render_block(self):
        rng = self.rng
        lines = ["render:"]
        if rng.random() < 0.6:
            lines += ["  outline:", f"    max_depth: {rng.choice(['1', '3', '+2', '256', 'x'])}"]
            if rng.random() < 0.3:
                lines.append(f'    title: "{self.words(2, special=False)}"')
            if rng.random() < 0.2:
                lines.append(f"    enabled: {rng.choice(['false', 'yes', 'maybe'])}")
        if rng.random() < 0.5:
            lines.append("  header:")
            for key, value in [("left", "{metadata.author}"), ("center", self.words(2, special=False)), ("right", "{metadata.version}"),
                               ("logo", rng.choice(self.images + ["SIDECAR/none.svg"])),
                               ("enabled", rng.choice(["on", "off"]))]:
                if rng.random() < 0.5:
                    lines.append(f'    {key}: "{value}"')
        if rng.random() < 0.2:
            lines += ["  cover:", f"    enabled: {rng.choice(['false', 'true'])}"]
        if rng.random() < 0.3:
            lines.append("  components:")
            for name in rng.sample(COMPONENTS, rng.randint(1, 3)):
                lines += [f"    {name}:", f"      enabled: {rng.choice(['false', 'off', 'true'])}"]
        return lines

    def sidecar(self):
        rng = self.rng
        reclassify = [e for e in (self.entry(True) for _ in range(rng.randint(0, 3))) if e is not None]
        injections = [self.entry(False) for _ in range(rng.randint(0, 9))]
        lines = self.render_block() if rng.random() < 0.6 else []
        lists = [("injections", injections), ("reclassify", reclassify)]
        if self.broken and (injections or reclassify):
            self.break_entry(rng.choice([entries for _, entries in lists if entries]))
        rng.shuffle(lists)
        nested = rng.random() < 0.2
        if nested:
            lines.append("structure:")
        for key, entries in lists:
            pad = "  " if nested else ""
            if not entries and rng.random() < 0.5:
                lines.append(f"{pad}{key}: {rng.choice(['~', '[]', ''])}".rstrip())
            elif entries:
                lines.append(f"{pad}{key}:")
                lines += self.entries_yaml(entries, len(pad) + 2)
        if self.broken and rng.random() < 0.15:
            lines.append(rng.choice(["injections: [", "bad: : :", "  - \tx", "render: 1\nrender: 2",
                                     "injections: {id: a}"]))
        return "\n".join(lines) + "\n"


def write_project(path, rng):
    kind = rng.random()
    project = Project(rng, clean=kind < 0.4, broken=kind >= 0.75)
    os.makedirs(os.path.join(path, "SIDECAR", "assets"))
    if rng.random() < 0.5:
        with open(os.path.join(path, "SIDECAR", "assets", "dot.png"), "wb") as image:
            image.write(png_bytes())
        with open(os.path.join(path, "SIDECAR", "assets", "Logo.SVG"), "w") as image:
            image.write('<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>')
        project.images = ["SIDECAR/assets/dot.png", "SIDECAR/assets/Logo.SVG"]
    if rng.random() < 0.15:
        os.makedirs(os.path.join(path, "SIDECAR", "templates"))
        with open(os.path.join(path, "SIDECAR", "templates", "paragraph.html"), "w") as template:
            template.write('<p class="mine" data-id="{NODE_ID}">{TEXT}</p>\n')
    elif rng.random() < 0.3:
        write_templates(os.path.join(path, "SIDECAR", "templates"), rng)
    with open(os.path.join(path, "input.svt"), "w") as text:
        text.write(project.text())
    with open(os.path.join(path, "SIDECAR", "sidecar.yaml"), "w") as side:
        side.write(project.sidecar())


TEMPLATE_SLOTS = {
    "base": ["TITLE", "HEADER", "BODY", "COVER", "CSS_RESET", "CSS_VARIABLES", "CSS_LAYOUT", "CSS_BLOCKS",
             "CSS_HEADER", "CSS_COVER", "SCRIPTS"],
    "layout": ["OUTLINE_TITLE", "OUTLINE", "CONTENT", "BODY"],
    "header": ["HEADER_SVG_SRC", "HEADER_LEFT", "HEADER_CENTER", "HEADER_RIGHT"],
    "section": ["LEVEL", "ANCHOR", "HLEVEL", "SECNUM", "TITLE", "CONTENT"],
    "paragraph": ["TEXT"],
    "list": ["TAG", "LIST_CLASS", "ITEMS", "CONTENT"],
    "figure": ["SRC", "ALT", "WIDTH_ATTR", "CAPTION", "FIGURE_SRC", "FIGURE_ALT", "FIGURE_CAPTION"],
    "code_block": ["CAPTION", "LANGUAGE", "CONTENT", "CODE"],
    "admonition": ["LEVEL", "CONTENT", "TITLE"],
    "table": ["CAPTION", "TABLE", "DATA_SOURCE"],
}
TEMPLATE_NOISE = ["<div>", "</div>", "\n", " ", "{", "}", "{{", "{TI", "TLE}", "{CONTENT}", "{TITLE}", "{BODY}",
                  "{NOPE}", "{lower}", "x{", "&amp;"]


def random_template(rng, slots):
    """A template of its own slots (some repeated, some missing), HTML, stray braces, near misses
    and the slots of other templates, so that fills fall back to the pair-by-pair fill at times."""
    pieces = []
    for slot in slots:
        for _ in range(rng.choice([0, 1, 1, 1, 2, 3])):
            pieces.append("{" + slot + "}")
    pieces += [rng.choice(TEMPLATE_NOISE) for _ in range(rng.randint(0, 4))] if rng.random() < 0.5 else []
    pieces += ["<b>", "</b>"]
    rng.shuffle(pieces)
    return "".join(pieces)


def write_templates(directory, rng):
    """Templates for every key, each one random or left to the built-in copy."""
    os.makedirs(directory)
    for name, slots in TEMPLATE_SLOTS.items():
        if rng.random() < 0.7:
            file_name = "code-block.html" if name == "code_block" and rng.random() < 0.3 else f"{name}.html"
            with open(os.path.join(directory, file_name), "w") as template:
                template.write(random_template(rng, slots))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir")
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    for i in range(args.count):
        write_project(os.path.join(args.dir, f"p{i:03d}"), rng)


if __name__ == "__main__":
    main()
