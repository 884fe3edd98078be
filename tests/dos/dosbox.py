"""One DOSBox start that runs one batch file, headless.

    with DosDrive(workdir) as drive:      # drive.root is what C: shows
        ... write files under drive.root ...
        drive.run(b"BATCH LINES\\r\\n...", deadline=120)

DOSBox runs with SDL's dummy video and audio drivers, its home directory
inside workdir (so it reads and writes no user settings), and is stopped by
its process id when the deadline passes. The batch ends by writing DONE.TXT,
so a run that stopped early is told apart from one that finished.
"""

import os
import shutil
import subprocess
import time
from pathlib import Path

CONF = """[sdl]
output=surface
[dosbox]
memsize=4
[cpu]
core=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "{root}"
{extra}
c:
CALL RUN.BAT
ECHO done> DONE.TXT
exit
"""


class DosboxError(Exception):
    pass


class DosDrive:
    def __init__(self, workdir):
        self.workdir = Path(workdir)
        self.root = self.workdir / "c"
        self.extra_mounts = []

    def __enter__(self):
        if self.workdir.exists():
            shutil.rmtree(self.workdir)
        self.root.mkdir(parents=True)
        (self.workdir / "home").mkdir()
        return self

    def __exit__(self, *exc):
        return False

    def mount_image(self, letter, image):
        """A disk image (such as a floppy) as drive letter, through IMGMOUNT."""
        self.extra_mounts.append('imgmount %s "%s" -t floppy' % (letter, image))

    def run(self, batch, deadline):
        """Runs batch (bytes, CR LF lines) as C:\\RUN.BAT; returns the seconds taken."""
        (self.root / "RUN.BAT").write_bytes(b"@ECHO OFF\r\n" + batch)
        conf = self.workdir / "dosbox.conf"
        conf.write_text(CONF.format(root=self.root, extra="\n".join(self.extra_mounts)))
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   HOME=str(self.workdir / "home"))
        start = time.monotonic()
        proc = subprocess.Popen(["dosbox", "-conf", str(conf), "-noconsole", "-exit"],
                                cwd=self.workdir, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            proc.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            proc.kill()   # this process only, by its id
            proc.wait()
            raise DosboxError("DOSBox did not finish within %d s" % deadline)
        taken = time.monotonic() - start
        if not (self.root / "DONE.TXT").exists():
            raise DosboxError("the batch file did not run to its end (DOSBox exit status %d)"
                              % proc.returncode)
        return taken
