"""A program run with its standard streams on pipes, read until the program
has ended rather than until its pipes end.

A process the program started may hold the pipes open for as long as it
runs: under wine, a service such as winedevice.exe keeps standard error.
So the program's exit ends the reading; what the pipes hold then is taken
without waiting for more.

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), RELATIVE, "support"))
    import run_to_end
    run = run_to_end.run([PROGRAM], b"keys", timeout=60)
"""
import os
import selectors
import subprocess
import time

# How often the program is looked at while its pipes are silent, in seconds.
END_CHECK = 0.02
# How long a killed program is waited for, in seconds.
ENDING = 10


class Run:  # pylint: disable=too-few-public-methods
    """What a run wrote, how it ended and how long it took."""

    def __init__(self, stdout, stderr, status, timed_out, seconds):
        self.stdout = stdout
        self.stderr = stderr
        self.status = status  # None when the program did not end
        self.timed_out = timed_out
        self.seconds = seconds


def take_available(fd):
    """What the pipe fd (non-blocking) holds now; b"" once it has ended,
    None while it is empty."""
    try:
        return os.read(fd, 65536)
    except BlockingIOError:
        return None


class _Pipes:
    """The program's pipes, written and read as they are ready."""

    def __init__(self, process, keys):
        self.process = process
        self.taken = {process.stdout: bytearray(), process.stderr: bytearray()}
        self.keys = memoryview(keys)
        self.selector = selectors.DefaultSelector()
        for pipe in (process.stdin, process.stdout, process.stderr):
            os.set_blocking(pipe.fileno(), False)
        for pipe in self.taken:
            self.selector.register(pipe, selectors.EVENT_READ)
        self.selector.register(process.stdin, selectors.EVENT_WRITE)
        if not self.keys:
            self.forget(process.stdin)

    def open(self):
        return bool(self.selector.get_map())

    def forget(self, pipe):
        if not pipe.closed:
            self.selector.unregister(pipe)
            pipe.close()

    def serve(self, seconds, writing=True):
        """Writes and reads what is ready within seconds; counts the bytes read."""
        read = 0
        for key, _ in self.selector.select(max(seconds, 0)):
            pipe = key.fileobj
            if pipe is self.process.stdin:
                if writing:
                    try:
                        self.keys = self.keys[os.write(pipe.fileno(), self.keys[:65536]):]
                    except BlockingIOError:
                        pass
                    except BrokenPipeError:  # the program reads no more
                        self.keys = self.keys[:0]
                    if not self.keys:
                        self.forget(pipe)
                continue
            chunk = take_available(pipe.fileno())
            if chunk == b"":
                self.forget(pipe)
            elif chunk:
                self.taken[pipe] += chunk
                read += len(chunk)
        return read

    def drain(self, deadline):
        """What the pipes hold already, taken without waiting for more."""
        self.forget(self.process.stdin)
        while self.open() and time.monotonic() < deadline and self.serve(0, writing=False):
            pass

    def close(self):
        for pipe in (self.process.stdin, *self.taken):
            self.forget(pipe)
        self.selector.close()


def run(argv, keys, timeout, preexec_fn=None, kill=None):
    """Runs argv with keys on its standard input until it has ended, or for
    timeout seconds; then kill(process) ends it (by default process.kill())."""
    started = time.monotonic()
    deadline = started + timeout
    # pylint: disable-next=consider-using-with,subprocess-popen-preexec-fn
    process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, preexec_fn=preexec_fn)
    pipes = _Pipes(process, keys)
    try:
        while process.poll() is None and pipes.open() and time.monotonic() < deadline:
            pipes.serve(min(END_CHECK, deadline - time.monotonic()))
        if process.poll() is None:  # every pipe has ended, or the time is up
            try:
                process.wait(max(deadline - time.monotonic(), 0))
            except subprocess.TimeoutExpired:
                pass
        timed_out = process.poll() is None
        if timed_out:
            (kill or (lambda p: p.kill()))(process)
            try:
                process.wait(ENDING)
            except subprocess.TimeoutExpired:
                pass
        pipes.drain(time.monotonic() + ENDING)
        return Run(bytes(pipes.taken[process.stdout]), bytes(pipes.taken[process.stderr]),
                   process.poll(), timed_out, time.monotonic() - started)
    finally:
        pipes.close()
