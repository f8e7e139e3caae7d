#!/usr/bin/env python3
"""Fails on awaited expressions that GCC 12 miscompiles.

GCC 12 destroys a temporary made inside a conditional expression, a brace list or a lambda
written in place within an expression holding `co_await` twice: a coroutine task made there
crashes the program after it finished. Name the task (or the lambda) first, then await it:

    auto write = shallow ? store.chooseShallow(m) : store.chooseDeep(m);
    const auto written = co_await m_flows.attempt(std::move(write));

Usage: check-awaited-temporaries.py [FILE_OR_DIR...]   (default: src)
Prints every offending expression as FILE:LINE and exits 1 when there is one.
       check-awaited-temporaries.py --cases FILE
Checks the checker: exactly the lines of FILE marked `// flagged` are reported.
"""

import pathlib
import re
import sys

SOURCE_SUFFIXES = {".cpp", ".h"}


def strip_comments_and_literals(text):
    """The text with comments, string and character literals blanked (newlines kept)."""
    pattern = re.compile(
        r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
        re.S)

    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))

    return pattern.sub(blank, text)


def awaited_expressions(code):
    """(offset, text) of every expression following `co_await`, up to where it ends."""
    for match in re.finditer(r"(?<!operator )\bco_await\b", code):
        start = match.end()
        depth = 0
        end = start
        while end < len(code):
            char = code[end]
            if char in "([{":
                depth += 1
            elif char in ")]}":
                if depth == 0:
                    break
                depth -= 1
            elif char in ";," and depth == 0:
                break
            end += 1
        yield match.start(), code[start:end]


CALL = re.compile(r"[\w>)\]]\s*\(")
LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(\([^()]*\))?\s*(mutable\s*)?(->[^{]*)?\{")


def problems(expression):
    """What GCC 12 mishandles in one awaited expression."""
    found = []
    # A conditional (`a ? b : c`), not `?:` inside a template argument or `::`.
    if re.search(r"\?(?!\?)", expression) and CALL.search(expression):
        found.append("a conditional expression")
    # A brace list holding a call: `{a(), b()}` or `Type{make()}`.
    for brace in re.finditer(r"\{", expression):
        inner = expression[brace.end():]
        depth = 1
        for i, char in enumerate(inner):
            depth += char == "{"
            depth -= char == "}"
            if depth == 0:
                inner = inner[:i]
                break
        if CALL.search(inner) and not LAMBDA.search(expression[: brace.end()][-200:]):
            found.append("a brace list")
            break
    if LAMBDA.search(expression):
        found.append("a lambda written in place")
    return found


def flagged_lines(text):
    """(line, what was found) of every awaited expression GCC 12 mishandles."""
    code = strip_comments_and_literals(text)
    for offset, expression in awaited_expressions(code):
        found = problems(expression)
        if found:
            yield code.count("\n", 0, offset) + 1, " and ".join(found)


def check_file(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    return [f"{path}:{line}: co_await over {what}; name the task first, then await it"
            for line, what in flagged_lines(text)]


def check_cases(path):
    text = pathlib.Path(path).read_text(encoding="utf-8")
    marked = {number for number, line in enumerate(text.splitlines(), 1)
              if line.rstrip().endswith("// flagged")}
    reported = {line for line, _ in flagged_lines(text)}
    for line in sorted(marked - reported):
        print(f"{path}:{line}: marked but not reported")
    for line in sorted(reported - marked):
        print(f"{path}:{line}: reported but not marked")
    return 0 if marked == reported and marked else 1


def files_under(arguments):
    for argument in arguments:
        path = pathlib.Path(argument)
        if path.is_dir():
            yield from sorted(p for p in path.rglob("*") if p.suffix in SOURCE_SUFFIXES)
        else:
            yield path


def main(arguments):
    if arguments[:1] == ["--cases"] and len(arguments) == 2:
        return check_cases(arguments[1])
    reports = []
    for path in files_under(arguments or ["src"]):
        reports.extend(check_file(path))
    for report in reports:
        print(report)
    return 1 if reports else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
