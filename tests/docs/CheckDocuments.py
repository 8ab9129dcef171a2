#!/usr/bin/env python3
"""Holds the tree's Markdown files to the tree.

  python3 CheckDocuments.py <root> [--skip <folder>]...

Fails (exit 1, one line a fault) on
  - a backticked path that names nothing of the tree,
  - a backticked identifier that no source file names,
  - a docs/names.md row whose files are missing,
  - a header of a room of vyr/ that the room's README.md does not name,
  - a window or logic header whose "// Logic:" or "// Window:" line names a
    header that does not name it back.
Tolerated on purpose, so that prose stays free: spans with blanks, options,
placeholders (`<room>`), system paths (`/dev/ttyS0`, `$XDG_DATA_HOME`), what
the build makes (`build/...`, `*.db`), a name in double quotes ("`x`": the
system's own text, not code), and paths given from a room's own folder or by
their tail (`link/Report.*`).
"""
import fnmatch
import glob
import os
import re
import sys

SOURCE_EXT = {".h", ".cpp", ".py", ".cmake", ".sql", ".txt", ".sh", ".def"}
PATH_EXT = SOURCE_EXT | {".md", ".html"}
# Files that are no source: the documents themselves and pictures.
NOT_SOURCE_EXT = {".md", ".html", ".png", ".jpg", ".pdf"}
SKIP_DIRS = {".git", ".cache", "__pycache__"}
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*(?:::~?[A-Za-z_][A-Za-z0-9_]*)*(?:\(\))?$")
SPAN = re.compile(r"(?<!`)`([^`]+)`(?!`)")
NAMES = os.path.join("docs", "names.md")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


class Tree:
    def __init__(self, root, skips):
        self.root = os.path.abspath(root)
        self.files = []  # relative paths
        self.dirs = set()
        skips = {os.path.normpath(s) for s in skips}
        for here, dirs, files in os.walk(self.root):
            rel_here = os.path.relpath(here, self.root)
            keep = []
            for d in sorted(dirs):
                rel = os.path.normpath(os.path.join(rel_here, d))
                if d in SKIP_DIRS or d.startswith("build") or rel in skips:
                    continue
                keep.append(d)
                self.dirs.add(rel)
            dirs[:] = keep
            for f in sorted(files):
                self.files.append(os.path.normpath(os.path.join(rel_here, f)))
        self.names = {os.path.basename(p) for p in self.files} | {os.path.basename(d) for d in self.dirs}
        self.paths = set(self.files) | self.dirs
        self.words = set()
        for rel in self.files:
            if os.path.splitext(rel)[1] not in NOT_SOURCE_EXT:
                with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
                    self.words.update(WORD.findall(f.read()))
        # A file's stem names its unit (`AnalogReadBack` for AnalogReadBack.cpp).
        self.words.update(os.path.splitext(os.path.basename(p))[0] for p in self.files)

    def exists(self, rel):
        """rel (a path, maybe a glob) names something of the tree."""
        rel = os.path.normpath(rel)
        if any(c in rel for c in "*?["):
            return any(fnmatch.fnmatchcase(p, rel) for p in self.paths)
        return rel in self.paths


def paragraphs(text):
    """The file's prose as (text, line starts) with code blocks left out; a
    paragraph is one text, so that a span may run over a line end. Line
    starts are (offset in text, line number)."""
    out, parts, fenced = [], [], False

    def flush():
        if parts:
            joined, starts, at = "", [], 0
            for n, line in parts:
                starts.append((at, n))
                joined += line + " "
                at = len(joined)
            out.append((joined, starts))
            parts.clear()

    for n, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    ") and not line.lstrip().startswith(("-", "|", "*")) and not parts:
            continue
        if not line.strip() or line.startswith("|"):
            flush()
            if line.startswith("|"):
                parts.append((n, line))
                flush()
            continue
        parts.append((n, line.strip()))
    flush()
    return out


def line_of(starts, offset):
    n = starts[0][1]
    for at, line in starts:
        if at <= offset:
            n = line
    return n


def is_path(span):
    if any(c.isspace() for c in span) or any(c in span for c in "$~(),=;:\"'"):
        return False
    if "..." in span or span.startswith(("/", "-", ".")) or span.split("/")[0].startswith("build"):
        return False
    ext = os.path.splitext(span.rstrip("/"))[1]
    return "/" in span or ext in PATH_EXT or span.endswith(".*")


def resolve(tree, md_dir, span):
    """Whether a backticked path names something: from the root, from the
    document's folder, or (a tail) anywhere. None when it is no tree path."""
    p = re.sub(r"<[^>]*>", "*", span).rstrip("/")
    for base in ("", md_dir):
        if tree.exists(os.path.join(base, p)) or tree.exists(os.path.join(base, p) + ".*"):
            return True
    first = p.split("/")[0]
    ext = os.path.splitext(p)[1]
    if "/" not in p:
        if ext not in SOURCE_EXT and not p.endswith(".*") and ext != ".md":
            return None  # what the build or the program makes (`VyrEdit.db`)
        return any(fnmatch.fnmatchcase(n, p) for n in tree.names)
    if first not in tree.names and "*" not in first and ext not in PATH_EXT and not p.endswith(".*"):
        return None  # no path of the tree (`KORV/TALDO/Test`)
    return any(fnmatch.fnmatchcase(x, "*/" + p) or fnmatch.fnmatchcase(x, "*/" + p + ".*") for x in tree.paths)


def quoted(text, m):
    return m.start() > 0 and text[m.start() - 1] == '"' and m.end() < len(text) and text[m.end()] == '"'


def check_markdown(tree, rel, faults):
    md_dir = os.path.dirname(rel)
    with open(os.path.join(tree.root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    names = rel == NAMES
    for para, starts in paragraphs(text):
        # The first column of the names table holds the system's own names,
        # which our code may spell otherwise (`modProgram` is `vyr::program`).
        old_names_end = para.find("|", 1) if names and para.startswith("|") else -1
        for m in SPAN.finditer(para):
            span = m.group(1).strip()
            line = line_of(starts, m.start())
            if quoted(para, m):
                continue
            if is_path(span):
                if resolve(tree, md_dir, span) is False:
                    faults.append(f"{rel}:{line}: `{span}` names no file or folder of the tree")
            elif IDENT.match(span) and m.start() > old_names_end:
                parts = span.replace("()", "").replace("~", "").split("::")
                missing = [p for p in parts if p not in tree.words]
                if missing:
                    faults.append(f"{rel}:{line}: `{span}` is named by no source file")


def check_names(tree, faults):
    rel = NAMES
    path = os.path.join(tree.root, rel)
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines, 1):
        if not line.startswith("|") or set(line) <= set("|- "):
            continue
        folder = ""
        for span in SPAN.findall(line):
            if not is_path(span):
                continue
            p = re.sub(r"<[^>]*>", "*", span).rstrip("/")
            if "/" in p and p.split("/")[0] in {d.split("/")[0] for d in tree.dirs if "/" not in d}:
                found = tree.exists(p)
                folder = os.path.dirname(p)
            else:
                # From the row's last folder (or one above it): `VyrTermMenus.*`.
                found, base = False, folder
                while True:
                    if tree.exists(os.path.join(base, p)):
                        found = True
                        break
                    if not base:
                        break
                    base = os.path.dirname(base)
            if not found:
                faults.append(f"{rel}:{n}: the row names `{span}`, which is missing")


def check_rooms(tree, faults):
    """Each room of vyr/ names every header it holds in its README.md."""
    for room in sorted(d for d in tree.dirs if d.startswith("vyr/") and d.count("/") == 1):
        readme = os.path.join(room, "README.md")
        if readme not in tree.paths:
            continue
        with open(os.path.join(tree.root, readme), encoding="utf-8") as f:
            spans = SPAN.findall(f.read())
        named = set()
        for span in spans:
            base = os.path.basename(span.strip().rstrip("/"))
            named.add(base)
            named.add(re.sub(r"\.(\*|h|cpp)$", "", base))
        for rel in tree.files:
            if rel.startswith(room + "/") and rel.endswith(".h") and os.path.basename(rel)[:-2] not in named:
                faults.append(f"{readme}: names no `{os.path.basename(rel)[:-2]}.*` for {rel}")


HEADER_LINK = re.compile(r"^// (Logic|Windows?): (.*)$")


def header_links(tree, rel):
    """(kind, [headers]) of a header's first comment line, or None."""
    with open(os.path.join(tree.root, rel), encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines) and not lines[i].startswith("//"):
        if lines[i].strip() and not lines[i].startswith("#pragma"):
            return None
        i += 1
    if i == len(lines):
        return None
    m = HEADER_LINK.match(lines[i])
    if not m:
        return None
    text = m.group(2)
    i += 1
    while i < len(lines) and lines[i].startswith("//   "):
        text += " " + lines[i][2:].strip()
        i += 1
    folder = re.search(r"\bin ([\w/]+)/?\s*$", text)
    names = []
    for name in re.findall(r"[\w/.]+\.h\b", text):
        if "/" not in name:
            name = os.path.join(folder.group(1) if folder else os.path.dirname(rel), name)
        names.append(os.path.normpath(name))
    return ("Logic" if m.group(1) == "Logic" else "Window"), names


def check_pairs(tree, faults):
    headers = [p for p in tree.files if p.endswith(".h")]
    links = {}
    for rel in headers:
        got = header_links(tree, rel)
        if got:
            links[rel] = got
    for rel, (kind, names) in sorted(links.items()):
        other = "Window" if kind == "Logic" else "Logic"
        for name in names:
            if name not in tree.paths:
                faults.append(f"{rel}: // {kind}: names {name}, which does not exist")
                continue
            back = links.get(name)
            if not back or back[0] != other or rel not in back[1]:
                faults.append(f"{rel}: // {kind}: names {name}, whose first comment line does not name it back "
                              f"(// {other}: {rel})")


def main(argv):
    args = argv[1:]
    if not args:
        print(__doc__)
        return 2
    root, skips = args[0], []
    i = 1
    while i < len(args):
        if args[i] == "--skip" and i + 1 < len(args):
            skips.append(args[i + 1])
            i += 2
        else:
            print("unknown argument " + args[i])
            return 2
    tree = Tree(root, skips)
    faults = []
    docs = [p for p in tree.files if p.endswith(".md")]
    for rel in docs:
        check_markdown(tree, rel, faults)
    check_names(tree, faults)
    check_rooms(tree, faults)
    check_pairs(tree, faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} statement(s) of the documents the tree does not hold")
        return 1
    print(f"{len(docs)} documents hold to the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
