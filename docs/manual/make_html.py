#!/usr/bin/python3
"""Makes the HTML pages of the user manual from its Markdown source.

    make_html.py SOURCE_DIR OUTPUT_DIR VERSION

Each SOURCE_DIR/*.md becomes OUTPUT_DIR/*.html (links to .md pages become links to .html
pages), with the style sheet and the images beside them. Every page carries the table of
contents: index first, then the chapters in the order of their numbered names.
"""
import html
import pathlib
import re
import shutil
import sys

import markdown

PAGE = """<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title} — Manuel de Quillon</title>
<link rel="stylesheet" href="manuel.css">
</head>
<body>
<nav aria-label="Sommaire">
<p class="programme">Quillon {version}<br>Manuel de l'utilisateur</p>
<ol>
{toc}
</ol>
</nav>
<main>
{body}
</main>
</body>
</html>
"""


def title_of(text, fallback):
    match = re.search(r"^# (.+)$", text, re.MULTILINE)
    return match.group(1).strip() if match else fallback


def main(source, output, version):
    source, output = pathlib.Path(source), pathlib.Path(output)
    pages = sorted(source.glob("*.md"), key=lambda p: (p.stem != "index", p.stem))
    if not pages or pages[0].stem != "index":
        sys.exit("make_html.py : il manque index.md dans " + str(source))
    texts = {p: p.read_text(encoding="utf-8") for p in pages}
    titles = {p: title_of(texts[p], p.stem) for p in pages}

    if output.exists():
        shutil.rmtree(output)
    output.mkdir(parents=True)
    for page in pages:
        toc = "\n".join(
            '<li><a href="{}.html"{}>{}</a></li>'.format(
                p.stem, ' aria-current="page"' if p == page else "", html.escape(titles[p]))
            for p in pages)
        body = markdown.markdown(texts[page], extensions=["tables", "toc", "attr_list", "fenced_code"],
                                 output_format="html")
        body = re.sub(r'href="([\w-]+)\.md(#[\w-]*)?"', r'href="\1.html\2"', body)
        (output / (page.stem + ".html")).write_text(
            PAGE.format(title=html.escape(titles[page]), version=version, toc=toc, body=body),
            encoding="utf-8")
    shutil.copy(source / "manuel.css", output / "manuel.css")
    if (source / "images").is_dir():
        shutil.copytree(source / "images", output / "images")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage : make_html.py SOURCE SORTIE VERSION")
    main(*sys.argv[1:])
