"""The Windows program under Wine on Xvfb, at 96, 144 and 192 dpi: a fresh prefix with a virtual
desktop of 1024 x 768, the clock set with libfaketime in Tokyo, and tests/wine's driver using the
program as a user would (its own closing line says how its checks went). The caption it
photographed is read back whole with OCR, and the count's contrast measured there; at 192 dpi
also in the year 9000, a minus sign and twelve digits."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile
from datetime import datetime

from oracle import epoch
from photographs import ARTIFACTS, caption_contrast, read_count

BUILD = os.environ.get("COUNTDOWN3000_WINDOWS_BUILD", "")
PROGRAM = os.path.join(BUILD, "win32", "countdown3000.exe")
DRIVER = os.path.join(BUILD, "tests", "wine", "countdown3000_test.exe")
# Where the window opens on a 1024 x 768 desktop and how large it is, worked out by hand from
# 4800 x 3600 twips created, 1725 wide and 405 or 690 high: left, top, width, collapsed, expanded.
EXPECTED = {96: (352, 264, 115, 27, 46), 144: (272, 204, 173, 41, 69), 192: (192, 144, 230, 54, 92)}
# Where the clock starts, in Tokyo (9 hours east of UTC, no daylight saving): 1 January 3000 is
# 30706972185 seconds after the first, and 189356011200 before the second.
ZONE, OFFSET = "Asia/Tokyo", 540
RUNS = [(96, "2026-12-08 05:30:15"), (144, "2026-12-08 05:30:15"), (192, "2026-12-08 05:30:15"),
        (192, "9000-06-15 12:00:00")]


def clock_from(start):
    """libfaketime's setting for a clock that reads `start` now and runs on: an offset from the
    real clock, the same in every process (a start time would be each process's own)."""
    then = epoch(ZONE, *datetime.fromisoformat(start).timetuple()[:6])
    return "%+d" % round(then - time.time())


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


@unittest.skipUnless(shutil.which("wine") and shutil.which("Xvfb"), "wine or Xvfb is not installed")
@unittest.skipUnless(os.path.exists(DRIVER), "the Windows build with its tests is not there")
class WindowsProgramTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="countdown3000-wine-")
        read, write = os.pipe()
        cls.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"], pass_fds=(write,),
                                    stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as displayfd:
            display = displayfd.readline().strip()
        cls.env = dict(os.environ, DISPLAY=":" + display, HOME=cls.home, WINEDEBUG="-all",
                       WINEPREFIX=os.path.join(cls.home, "prefix"), WINEDLLOVERRIDES="mscoree,mshtml=")
        cls.wine("wineboot", "-i")
        # Debian's Wine does not find its own fonts until they are in the prefix; the unit labels
        # take a Japanese font in place of Windows' own.
        for font in glob.glob("/usr/share/wine/fonts/*.ttf"):
            shutil.copy(font, os.path.join(cls.env["WINEPREFIX"], "drive_c", "windows", "Fonts"))
        cls.registry({r"HKEY_CURRENT_USER\Software\Wine\Explorer": {"Desktop": '"Default"'},
                      r"HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops":
                          {"Default": '"1024x768"'},
                      r"HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements":
                          {"MS UI Gothic": '"IPAGothic"'}})

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env)
        cls.xvfb.terminate()
        cls.xvfb.wait()
        shutil.rmtree(cls.home, ignore_errors=True)

    @classmethod
    def wine(cls, *args, env=None):
        """Runs a Windows program and waits for the prefix's server to end with it."""
        done = subprocess.run(["wine", *args], env=env or cls.env, capture_output=True, text=True,
                              timeout=300)
        subprocess.run(["wineserver", "-w"], env=env or cls.env, timeout=300)
        return done

    @classmethod
    def registry(cls, keys):
        path = os.path.join(cls.home, "settings.reg")
        with open(path, "w") as reg:
            reg.write("Windows Registry Editor Version 5.00\n")
            for key, values in keys.items():
                reg.write(f"\n[{key}]\n")
                reg.writelines(f'"{name}"={value}\n' for name, value in values.items())
        cls.wine("regedit", "/S", windows_path(path))

    @staticmethod
    def unix_path(path):
        return path[2:].replace("\\", "/") if path.startswith("Z:") else path

    def test_used_at_every_resolution(self):
        library = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
        self.assertTrue(library, "libfaketime is not installed")
        for dpi, start in RUNS:
            expected = EXPECTED[dpi]
            with self.subTest(dpi=dpi, start=start):
                self.registry({r"HKEY_CURRENT_USER\Control Panel\Desktop":
                               {"LogPixels": f"dword:{dpi:08x}"}})
                name = f"windows-{dpi}dpi-{start[:4]}"
                photo = os.path.join(self.home, name + ".bmp")
                clock = dict(self.env, TZ=ZONE, LD_PRELOAD=library[0], NO_FAKE_STAT="1",
                             FAKETIME=clock_from(start))
                run = self.wine(DRIVER, windows_path(PROGRAM), str(dpi), str(OFFSET),
                                ",".join(map(str, expected)), windows_path(photo), env=clock)
                print(f"At {dpi} dpi:\n{run.stdout}{run.stderr}", flush=True)
                self.assertRegex(run.stdout, r"(?m)^\d+ passed, 0 failed", run.stdout)
                self.assertNotIn("not ok", run.stdout)
                self.assertEqual(run.returncode, 0)

                # The count read back whole, active and inactive, and at least 4.5:1 against its bar.
                photos = re.findall(r"(?m)^photograph (\w+) (\S+) (-?\d+)$", run.stdout)
                self.assertEqual([kind for kind, _, _ in photos], ["active", "inactive"])
                os.makedirs(ARTIFACTS, exist_ok=True)
                for kind, path, shown in photos:
                    png = os.path.join(ARTIFACTS, f"{name}-{kind}.png")
                    subprocess.run(["convert", self.unix_path(path), png], check=True)
                    window = (0, 0, expected[2], expected[3])
                    self.assertIn(shown, read_count(png, window, f"{name}-{kind}"))
                    ratio, background, text = caption_contrast(png, window)
                    self.assertGreaterEqual(ratio, 4.5, f"{kind}: {text} on {background}")

    def test_delivered_as_a_zip_with_its_licence_and_read_me(self):
        packages = os.path.join(BUILD, "packages")
        shutil.rmtree(packages, ignore_errors=True)
        subprocess.run(["cpack", "-G", "ZIP", "-B", packages], cwd=BUILD, check=True,
                       capture_output=True)
        name = "countdown3000-1.00.0003-windows-x64"
        with zipfile.ZipFile(os.path.join(packages, name + ".zip")) as package:
            self.assertEqual(sorted(package.namelist()), [
                f"{name}/LICENSE.txt", f"{name}/README.txt", f"{name}/countdown3000.exe"])
            with open(PROGRAM, "rb") as program:
                self.assertEqual(package.read(f"{name}/countdown3000.exe"), program.read())
            self.assertIn(b"\r\nReleased under the MIT licence", package.read(f"{name}/README.txt"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
