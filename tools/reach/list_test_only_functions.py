#!/usr/bin/env python3
"""List functions defined in src/ that only tests or benchmarks use.

A function counts as used by the program when its name appears in src/ (or tools/, whose
generators build the program's tables) anywhere other than at a declaration or definition.
The scan works on tokens, not on a parse: a name shared by two functions counts as used when
either is used, so the list errs towards missing a dead function, never towards flagging a live
one that is called by its name. Overrides are skipped (their caller is the base's virtual).

Names listed in kept_test_only_functions.txt beside this script (one per line, then the reason)
are left out: functions that something other than a call by name reaches (a loader constructor,
a library's callback), and the test seams kept on purpose. A listed name that is no longer
test-only is reported, so the list cannot go stale.

Usage: list_test_only_functions.py [--root DIR] [--unused] [--all]
  --unused   also list functions that nothing uses, not even tests
  --all      ignore the kept list
Exit status 1 when anything is listed, so the script can serve as a check.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inl")
PROGRAM_FOLDERS = ("src", "tools")
TEST_FOLDERS = ("tests", "bench")

# Words that may stand before a called name without making the occurrence a declaration.
NON_TYPE_WORDS = {
    "return", "co_return", "co_await", "co_yield", "throw", "else", "case", "new", "delete",
    "sizeof", "alignof", "decltype", "noexcept", "not", "and", "or", "do", "goto", "emit",
    "Q_EMIT", "typeid", "requires", "assert",
}
# Words that stand only before declarations.
DECLARATION_WORDS = {
    "void", "bool", "int", "char", "float", "double", "auto", "static", "inline", "constexpr",
    "consteval", "virtual", "explicit", "const", "unsigned", "signed", "long", "short", "friend",
    "extern", "typename", "size_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "int8_t",
    "int16_t", "int32_t", "int64_t", "float32_t",
}
SKIPPED_NAMES = {"main", "operator", "if", "for", "while", "switch", "catch", "defined",
                 "static_assert", "static_cast", "dynamic_cast", "reinterpret_cast", "const_cast"}

TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|&&|\|\||[<>]=?|\S")
COMMENT_OR_TEXT = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|'
    r"'(?:\\.|[^'\\\n])*'",
    re.S,
)
INCLUDE_LINE = re.compile(r"^[ \t]*#[ \t]*include[^\n]*", re.M)


def strip(text):
    """Blank comments, string and character literals and include lines, keeping line breaks."""
    def blank(match):
        return "\n" * match.group(0).count("\n") + (" \"\" " if match.group(0)[0] in "R\"'" else " ")
    return COMMENT_OR_TEXT.sub(blank, INCLUDE_LINE.sub("", text))


def tokens_of(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        text = strip(handle.read())
    result = []
    for line_number, line in enumerate(text.split("\n"), start=1):
        for token in TOKEN.findall(line):
            result.append((token, line_number))
    return result


def is_identifier(token):
    return token[0].isalpha() or token[0] == "_"


def closing_parenthesis(tokens, index):
    depth = 0
    for position in range(index, len(tokens)):
        token = tokens[position][0]
        if token == "(":
            depth += 1
        elif token == ")":
            depth -= 1
            if depth == 0:
                return position
    return len(tokens) - 1


def is_override(tokens, open_index):
    """True when the parameter list at open_index is followed by override or final."""
    position = closing_parenthesis(tokens, open_index) + 1
    while position < len(tokens) and tokens[position][0] not in ("{", ";", "=", ":"):
        if tokens[position][0] in ("override", "final"):
            return True
        position += 1
    return False


TYPE_MARKS = ("*", "&", "&&", "::")
BOUNDARIES = (";", "{", "}", ":", "]", ")")


def stands_as_declaration(tokens, index):
    """True when the name at index is declared or defined rather than used.

    Walks back over what may be a type (`const std::vector<Foo>&`, `Type Class::`); the name is
    declared when that type holds a word and starts a statement, used otherwise.
    """
    position = index - 1
    type_words = 0
    while position >= 0:
        token = tokens[position][0]
        if token == ">":
            depth = 0
            while position >= 0:
                if tokens[position][0] == ">":
                    depth += 1
                elif tokens[position][0] == "<":
                    depth -= 1
                    if depth == 0:
                        break
                elif tokens[position][0] in (";", "{", "}"):
                    return False
                position -= 1
            type_words += 1
        elif token in NON_TYPE_WORDS:
            return False
        elif is_identifier(token):
            # A qualifier (`std::`, `Class::`) names no type of its own.
            if tokens[position + 1][0] != "::":
                type_words += 1
        elif token == "~":
            return True
        elif token not in TYPE_MARKS:
            return type_words > 0 and (token in BOUNDARIES or token == "template")
        position -= 1
    return type_words > 0


def opens_body(tokens, index):
    """True when the brace at index opens a function body (it follows a parameter list)."""
    position = index - 1
    while position >= 0:
        token = tokens[position][0]
        if token == ")":
            return True
        if not (is_identifier(token) or token in TYPE_MARKS or token in ("->", "<", ">", ",")):
            return False
        if token in ("class", "struct", "union", "enum", "namespace"):
            return False
        position -= 1
    return False


def scan(root):
    definitions = {}  # name -> list of (path, line)
    program_uses = {}
    test_uses = {}
    for folder in PROGRAM_FOLDERS + TEST_FOLDERS:
        top = os.path.join(root, folder)
        for directory, _, files in os.walk(top):
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, file_name)
                relative = os.path.relpath(path, root)
                in_program = folder in PROGRAM_FOLDERS
                tokens = tokens_of(path)
                braces = []  # True for each open brace that is, or lies inside, a function body
                for index, (token, line) in enumerate(tokens):
                    if token == "{":
                        braces.append(bool(braces and braces[-1]) or opens_body(tokens, index))
                    elif token == "}" and braces:
                        braces.pop()
                    if (not is_identifier(token) or token in SKIPPED_NAMES
                            or token in DECLARATION_WORDS):
                        continue
                    followed_by_call = index + 1 < len(tokens) and tokens[index + 1][0] == "("
                    if stands_as_declaration(tokens, index):
                        in_body = bool(braces and braces[-1])
                        if (folder == "src" and followed_by_call and not in_body
                                and token[0].islower() and not is_override(tokens, index + 1)):
                            definitions.setdefault(token, []).append((relative, line))
                        continue
                    uses = program_uses if in_program else test_uses
                    uses[token] = uses.get(token, 0) + 1
    return definitions, program_uses, test_uses


def read_kept_names():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kept_test_only_functions.txt")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as handle:
        return {line.split()[0] for line in handle if line.strip() and not line.startswith("#")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--unused", action="store_true")
    parser.add_argument("--all", action="store_true")
    arguments = parser.parse_args()
    definitions, program_uses, test_uses = scan(os.path.abspath(arguments.root))
    kept = set() if arguments.all else read_kept_names()
    listed = 0
    for name in sorted(kept):
        if name not in definitions or program_uses.get(name):
            print(f"{name}\tlisted as kept but no longer test-only", file=sys.stderr)
            listed += 1
    for name in sorted(definitions):
        if program_uses.get(name) or name in kept:
            continue
        tested = test_uses.get(name, 0)
        if not tested and not arguments.unused:
            continue
        places = ", ".join(f"{path}:{line}" for path, line in definitions[name][:3])
        kind = f"tests {tested}" if tested else "unused"
        print(f"{name}\t{kind}\t{places}")
        listed += 1
    print(f"{listed} function(s) used only by tests" + (" or by nothing" if arguments.unused else ""),
          file=sys.stderr)
    return 1 if listed else 0


if __name__ == "__main__":
    sys.exit(main())
