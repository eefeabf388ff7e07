#!/usr/bin/env python3
"""Writes a tarnel session in script mode: one byte per key, numbers on lines.

The mix is what a person does with the program: adds, listings, element and
whole-vector edits, resizes, queries, arithmetic, random vectors, help, and
refusals of every kind (bad vector numbers, bad lengths, text where a number
belongs, unassigned keys). The generator follows the table's shape (the
number of vectors and their lengths) so that every dialog gets exactly the
answers it reads; removals keep the table at a few vectors, so that the
session measures the screens and dialogs rather than the table's rebuilds.

With --listing, the session first makes 20 random vectors of 20 elements
(one use of l) and then keeps that shape: nearly every command lists the
400-element table (listings, queries, element edits, scaling, in-place sums
and differences, dot products).

Usage: make_session.py [--commands N] [--seed S] [--listing] > session.keys
The last command is the exit key q; N counts it. The same seed gives the
same bytes.
"""

import argparse
import random
import sys

PAUSE = b" "
MAX_ADDED_LENGTH = 14  # the add dialog's limit
LONGEST_EDITED = 20  # resizes stay at or below this, to keep screens short
FEW_VECTORS = 3
MANY_VECTORS = 10


class Session:
    def __init__(self, seed, listing=False):
        self.listing = listing
        self.random = random.Random(seed)
        self.lengths = []  # lengths[k - 1] is the length of vector k
        self.out = bytearray()
        self.line_keys = 0  # keys typed into number reads: a terminal echoes each

    # Pieces of input.
    def key(self, key):
        self.out += key.encode("ascii")

    def number(self, value):
        self.line(b"%d\n" % value)

    def not_a_number(self):
        self.line(self.random.choice([b"abc\n", b"x1\n", b"?\n"]))

    def line(self, text):
        self.out += text
        self.line_keys += len(text)

    def pause(self):
        self.out += PAUSE

    # Choices.
    def chance(self, probability):
        return self.random.random() < probability

    def vector(self):
        """A vector number: mostly one of the table's, now and then a refused one."""
        if self.chance(0.05) or not self.lengths:
            return self.random.choice([0, -1, len(self.lengths) + 1, 99])
        return self.random.randint(1, len(self.lengths))

    def is_vector(self, v):
        return 1 <= v <= len(self.lengths)

    def value(self):
        return self.random.randint(-1000, 1000)

    def garbled(self):
        """Whether this dialog's first answer is text instead of a number."""
        return self.chance(0.03)

    # Commands, each from its menu key to its pause.
    def show(self):
        self.key(self.random.choice("wW+"))
        self.pause()

    def help(self):
        self.key(self.random.choice("?/"))
        self.pause()

    def unassigned(self):
        self.key(self.random.choice("kb9 "))
        self.pause()

    def add(self):
        self.key("1")
        if self.garbled():
            self.not_a_number()
        else:
            if self.chance(0.1):
                self.number(self.random.choice([0, -3, MAX_ADDED_LENGTH + 1, 40]))
            length = self.random.randint(1, MAX_ADDED_LENGTH)
            self.number(length)
            self.lengths.append(length)
        self.pause()

    def listed_dialog(self, key, body):
        """A dialog that lists the table first and stops at an empty one."""
        self.key(key)
        if self.lengths:
            if self.garbled():
                self.not_a_number()
            else:
                body()
        self.pause()

    def clear(self):
        def body():
            v = self.vector()
            self.number(v)
            if self.is_vector(v):
                self.lengths[v - 1] = 0

        self.listed_dialog("c", body)

    def remove(self):
        def body():
            v = self.vector()
            self.number(v)
            if self.is_vector(v):
                del self.lengths[v - 1]

        self.listed_dialog("u", body)

    def change_element(self):
        def body():
            v = self.vector()
            length = self.lengths[v - 1] if self.is_vector(v) else 1
            element = self.random.randint(0, length) if self.chance(0.9) else -1
            self.number(v)
            self.number(element)
            self.number(self.value())

        self.listed_dialog("e", body)

    def change_all(self):
        def body():
            v = self.vector()
            self.number(v)
            if self.is_vector(v):
                for _ in range(self.lengths[v - 1]):
                    self.number(self.value())

        self.listed_dialog("z", body)

    def resize(self):
        def body():
            v = self.vector()
            length = self.random.randint(0, LONGEST_EDITED) if self.chance(0.95) else -1
            self.number(v)
            self.number(length)
            if self.is_vector(v) and length >= 0:
                self.lengths[v - 1] = length

        self.listed_dialog("r", body)

    def length_query(self):
        self.listed_dialog("s", lambda: self.number(self.vector()))

    def element_query(self):
        def body():
            v = self.vector()
            length = self.lengths[v - 1] if self.is_vector(v) else 1
            self.number(v)
            self.number(self.random.randint(0, length))  # length itself is refused

        self.listed_dialog("d", body)

    def scale(self):
        def body():
            self.number(self.vector())
            self.number(self.random.randint(-3, 5))

        self.listed_dialog("p", body)

    def sum_or_difference(self, key):
        def body():
            a = self.vector()
            b = self.vector()
            self.number(a)
            self.number(b)
            new_vector = not self.listing and self.chance(0.4)
            self.key("t" if new_vector else self.random.choice("nN"))
            if new_vector and self.is_vector(a) and self.is_vector(b):
                self.lengths.append(self.lengths[a - 1])

        self.listed_dialog(key, body)

    def dot(self):
        def body():
            a = self.vector()
            same_length = [
                k + 1
                for k, length in enumerate(self.lengths)
                if self.is_vector(a) and length == self.lengths[a - 1]
            ]
            if same_length and self.chance(0.8):
                b = self.random.choice(same_length)
            else:
                b = self.vector()
            self.number(a)
            self.number(b)

        self.listed_dialog("i", body)

    def random_vectors(self):
        self.key("l")
        if self.chance(0.2):
            # Refused: minimum above maximum, or more than memory can hold.
            huge = 2_000_000_000
            count, minimum, maximum = self.random.choice([(2, 5, 3), (huge, huge, huge)])
            self.number(count)
            self.number(minimum)
            self.number(maximum)
        else:
            # Equal minimum and maximum: the lengths do not depend on the clock.
            count = self.random.randint(1, 3)
            length = self.random.randint(0, 8)
            self.number(count)
            self.number(length)
            self.number(length)
            self.lengths += [length] * count
        self.pause()

    def fixed_random_vectors(self, count, length):
        """One use of l that makes count vectors of exactly length elements."""
        self.key("l")
        for value in (count, length, length):
            self.number(value)
        self.pause()
        self.lengths += [length] * count

    def next_listing_command(self):
        commands = [
            (self.show, 9),
            (self.help, 1),
            (self.unassigned, 1),
            (self.change_element, 12),
            (self.length_query, 6),
            (self.element_query, 6),
            (self.scale, 6),
            (lambda: self.sum_or_difference("a"), 6),
            (lambda: self.sum_or_difference("o"), 5),
            (self.dot, 6),
        ]
        actions, weights = zip(*commands)
        self.random.choices(actions, weights)[0]()

    def next_command(self):
        if self.listing:
            self.next_listing_command()
            return
        count = len(self.lengths)
        remove_weight = 0 if count < FEW_VECTORS else (30 if count > MANY_VECTORS else 6)
        add_weight = 20 if count < FEW_VECTORS else 12
        commands = [
            (self.show, 9),
            (self.help, 1),
            (self.unassigned, 2),
            (self.add, add_weight),
            (self.clear, 3),
            (self.remove, remove_weight),
            (self.change_element, 12),
            (self.change_all, 5),
            (self.resize, 5),
            (self.length_query, 6),
            (self.element_query, 6),
            (self.scale, 6),
            (lambda: self.sum_or_difference("a"), 6),
            (lambda: self.sum_or_difference("o"), 5),
            (self.dot, 6),
            (self.random_vectors, 1),
        ]
        actions, weights = zip(*commands)
        self.random.choices(actions, weights)[0]()


def make_session(commands, seed, listing=False):
    """The Session of `commands` commands, the exit key included."""
    session = Session(seed, listing)
    left = commands - 1
    if listing:
        session.fixed_random_vectors(20, 20)
        left -= 1
    for _ in range(left):
        session.next_command()
    session.key("q")
    return session


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--commands", type=int, default=100_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--listing", action="store_true", help="a listing-heavy session")
    args = parser.parse_args()
    sys.stdout.buffer.write(make_session(args.commands, args.seed, args.listing).out)


if __name__ == "__main__":
    main()
