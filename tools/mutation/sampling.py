"""Which mutants a run tries and in which order: a function of the seed.

A sample is spread over the folders (common/, common/posix, tarnel/,
web/, ...): each folder in turn gives its next mutant, so a small folder is
not crowded out by a large one. The run then takes the mutants file by file
(the files in an order the seed gives), as a file mutated twice in a row is
compiled once per mutant, not twice.
"""

import os
import random


def folder_of(path):
    return os.path.dirname(path) or "."


def choose(mutants, seed, sample=None):
    """mutants: dicts with at least 'file', 'line', 'mutated'; returns the
    ones to run, in running order."""
    rng = random.Random(seed)
    ordered = sorted(mutants, key=lambda m: (m["file"], m["line"], m.get("column", 0), m["mutated"]))
    by_folder = {}
    for mutant in ordered:
        by_folder.setdefault(folder_of(mutant["file"]), []).append(mutant)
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


def shard(mutants, index, count):
    """The part of a run (in running order) that shard index of count takes:
    whole files, the largest first, each given to the shard with the fewest
    mutants so far, so that shards in worktrees of their own share the work
    evenly and together run exactly the mutants of the whole run."""
    files = []
    sizes = {}
    for mutant in mutants:
        if mutant["file"] not in sizes:
            files.append(mutant["file"])
            sizes[mutant["file"]] = 0
        sizes[mutant["file"]] += 1
    loads = [0] * count
    owner = {}
    for path in sorted(files, key=lambda f: (-sizes[f], files.index(f))):
        least = min(range(count), key=lambda s: loads[s])
        owner[path] = least
        loads[least] += sizes[path]
    return [m for m in mutants if owner[m["file"]] == index - 1]
