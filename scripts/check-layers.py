#!/usr/bin/env python3
"""Fails when a file of game/ includes a layer above its own or beside it, when the
engine includes anything of the game or the programs on top of it, or when the host
and the build tools include each other.

The order of game/'s layers is written once, in game/layers.txt (top first; folders
on one line sit side by side and may not include each other). Usage:
    scripts/check-layers.py [ROOT]    (ROOT: the source tree, by default this one)
Exit status 0 when every include holds, 1 with one line per offending include.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.cc')
# The folders beside game/: what each may not include. The engine is below everything;
# the host and the build tools share only the engine (the pixel font is there).
PROGRAMS = (
    ('engine', ('game/', 'hosts/', 'tools/', 'tests/'), 'above the engine'),
    ('hosts', ('tools/', 'tests/'), 'a build tool or a test, beside the host'),
    ('tools', ('hosts/', 'tests/'), 'the host or a test, beside the tools'),
)


def read_layers(path):
    """Rank of each folder: 0 for the top line, growing downwards."""
    ranks = {}
    for line in path.read_text().splitlines():
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        rank = len(set(ranks.values()))
        for folder in line.split():
            if folder in ranks:
                raise ValueError(f'{path}: {folder} is named twice')
            ranks[folder] = rank
    return ranks


def includes(path):
    for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1)


def check(root):
    root = Path(root)
    faults = []
    layers_file = root / 'game' / 'layers.txt'
    try:
        ranks = read_layers(layers_file)
    except (OSError, ValueError) as e:
        return [f'layers: {e}']
    order = ' > '.join(ranks)

    game = root / 'game'
    for path in sorted(game.rglob('*')):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        folder = path.relative_to(game).parts[0]
        if folder not in ranks:
            faults.append(f'{rel}: its folder game/{folder} is not in game/layers.txt')
            continue
        for number, target in includes(path):
            where = f'{rel}:{number}: includes "{target}"'
            if target.startswith(('hosts/', 'tools/', 'tests/')):
                faults.append(f'{where}, a program above the game')
                continue
            if not target.startswith('game/'):
                continue
            parts = target.split('/')
            other = parts[1] if len(parts) > 2 else ''
            if other == folder:
                continue
            if other not in ranks:
                faults.append(f'{where}, from no layer of game/layers.txt')
            elif ranks[other] < ranks[folder]:
                faults.append(f'{where}, a layer above {folder} ({order})')
            elif ranks[other] == ranks[folder]:
                faults.append(f'{where}, a layer beside {folder} ({order})')

    for folder, refused, what in PROGRAMS:
        for path in sorted((root / folder).rglob('*')):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            for number, target in includes(path):
                if target.startswith(refused):
                    faults.append(f'{rel}:{number}: includes "{target}", {what}')
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else Path(__file__).resolve().parent.parent
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'layer check: {len(faults)} include(s) run against the layers of game/layers.txt')
        return 1
    print('layer check: every include of game/, engine/, hosts/ and tools/ runs downwards')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
