"""Which mutants a run tries and in which order: a function of the seed.

A sample is spread over the folders (common/, common/posix, tarnel/,
web/, ...) and the kinds of file in each (web/'s scripts, its HTML, its
CMake files, ...): each in turn gives its next mutant, so a small folder or
kind is not crowded out by a large one. The run then takes the mutants file by file
(the files in an order the seed gives), as a file mutated twice in a row is
compiled once per mutant, not twice.
"""

import os
import random

from kinds import kind_of


def folder_of(path):
    return os.path.dirname(path) or "."


def choose(mutants, seed, sample=None):
    """mutants: dicts with at least 'file', 'line', 'mutated'; returns the
    ones to run, in running order."""
    rng = random.Random(seed)
    ordered = sorted(mutants, key=lambda m: (m["file"], m["line"], m.get("column", 0), m["mutated"]))
    by_folder = {}
    for mutant in ordered:
        by_folder.setdefault((folder_of(mutant["file"]), kind_of(mutant["file"]) or ""), []).append(mutant)
    for folder in sorted(by_folder):
        rng.shuffle(by_folder[folder])
    if sample is None:
        chosen = [m for folder in sorted(by_folder) for m in by_folder[folder]]
    else:
        chosen = []
        queues = [by_folder[folder] for folder in sorted(by_folder)]
        turn = 0
        while len(chosen) < sample and any(queues):
            queue = queues[turn % len(queues)]
            if queue:
                chosen.append(queue.pop(0))
            turn += 1
    files = sorted({m["file"] for m in chosen})
    rng.shuffle(files)
    rank = {path: index for index, path in enumerate(files)}
    position = {id(m): index for index, m in enumerate(chosen)}
    return sorted(chosen, key=lambda m: (rank[m["file"]], position[id(m)]))


# What a mutant costs, about, in each build: the browser's tests take minutes,
# wine's tens of seconds, Linux's seconds.
BUILD_WEIGHTS = {"build": 1, "build-windows": 4, "build-web": 15}


def _spread(files, sizes, count):
    """{file: part} of files over count parts, the largest first, each to
    the part with the least so far."""
    loads = [0] * count
    owner = {}
    for path in sorted(files, key=lambda f: (-sizes[f], files.index(f))):
        least = min(range(count), key=lambda s: loads[s])
        owner[path] = least
        loads[least] += sizes[path]
    return owner


def shard(mutants, index, count, build_of=None):
    """The part of a run (in running order) that shard index of count takes:
    whole files, the largest first, each given to the shard with the fewest
    mutants so far, so that shards in worktrees of their own share the work
    evenly and together run exactly the mutants of the whole run. With
    build_of (a mutant's build folder) and at least one shard a build, each
    shard takes the mutants of one build only, so that its worktree needs
    that build alone: the builds get shards in proportion to what their
    mutants cost (BUILD_WEIGHTS), one each at least, in the order of their
    names, and a file whose mutants run in several builds is a unit in each."""
    unit_of = (lambda m: (m["file"], build_of(m))) if build_of else (lambda m: (m["file"], None))
    units = []
    sizes = {}
    for mutant in mutants:
        unit = unit_of(mutant)
        if unit not in sizes:
            units.append(unit)
            sizes[unit] = 0
        sizes[unit] += 1
    builds = sorted({build for _, build in units}) if build_of else []
    if not build_of or len(builds) > count:
        owner = _spread(units, sizes, count)
        return [m for m in mutants if owner[unit_of(m)] == index - 1]
    cost = {b: sum(sizes[u] for u in units if u[1] == b) * BUILD_WEIGHTS.get(b, 1) for b in builds}
    shares = {b: 1 for b in builds}
    for _ in range(count - len(builds)):
        heaviest = max(builds, key=lambda b: (cost[b] / shares[b], b))
        shares[heaviest] += 1
    first = 0
    for build in builds:
        if first <= index - 1 < first + shares[build]:
            mine = [u for u in units if u[1] == build]
            owner = _spread(mine, sizes, shares[build])
            return [m for m in mutants if owner.get(unit_of(m)) == index - 1 - first]
        first += shares[build]
    return []
