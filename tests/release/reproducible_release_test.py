"""Builds the release twice from the same sources and checks that anyone can
verify it.

The two builds (`make release`: both cross builds and the zip) run one after
the other in folders of different path lengths, under different umasks,
locales and time zones (26 hours apart, so the local dates differ too), the
second under a made-up host name (a UTS namespace, which root may make, and
any user inside a user namespace of their own where the system allows those;
where neither can be had, the test fails). The first tree is a git clone and
takes the zip's date from the last commit; the second has no git history, as
a source tarball, and is given that date in SOURCE_DATE_EPOCH. Git runs with
a home of the test's own and without the machine's settings, so that no hook
or file-system monitor of the developer's is started.
Both plug-ins, the zip and its checksum file must come out byte for byte the
same. Then, on the first tree's output:
- SHA256SUMS, unpacked from the zip, lists every other file of the zip and
  passes `sha256sum -c`, as does the zip's .sha256 file beside it;
- every zip entry carries the commit's date, fixed permissions and no extra
  fields, and the zip's comment names the date for those who rebuild;
- the text files have the encodings and line ends that Windows viewers and
  the plug-in need;
- no folder path of either build and no host name is in any file.

usage: reproducible_release_test.py SOURCE_DIR WORK_DIR
"""
import calendar
import glob
import os
import shutil
import socket
import struct
import subprocess
import sys
import zipfile

# Each build's surroundings; the tree names give different path lengths.
FAKE_HOST = "kestrova-release-check-host"
BUILDS = [
    dict(tree="a", umask=0o022, env={"LC_ALL": "ja_JP.UTF-8", "TZ": "EAST-14"}),
    dict(tree="b-with-a-much-longer-folder-name", umask=0o077, env={"LC_ALL": "C", "TZ": "WEST+12"},
         host=FAKE_HOST),
]
# The command prefixes under which a command has a host name of its own:
# root's, and any user's where the system allows user namespaces.
UTS_NAMESPACES = [["unshare", "--uts"], ["unshare", "--user", "--map-root-user", "--uts"]]
UTF8_BOM = b"\xEF\xBB\xBF"

# The text files of the zip: whether they start with a byte-order mark, their
# encoding and their line ends. Kestrova.ini and README.txt need the mark
# for the plug-in, the editor and Windows viewers to read them as UTF-8
# whatever the system's code page; sha256sum reads LF lines.
TEXT_FILES = [
    ("README.txt", True, "utf-8", b"\r\n"),
    ("Kestrova.ini", True, "utf-8", b"\r\n"),
    ("LICENSE.txt", False, "ascii", b"\r\n"),
    ("SHA256SUMS", False, "ascii", b"\n"),
]


def run(args, log=None, **kwargs):
    """Runs a command; on failure shows its output (or the end of its log)."""
    out = open(log, "wb") if log else subprocess.PIPE
    result = subprocess.run(args, stdout=out, stderr=subprocess.STDOUT, **kwargs)
    if result.returncode != 0:
        text = open(log, "rb").read()[-4000:] if log else result.stdout
        sys.exit("FAIL: %s exited with %d\n%s" % (" ".join(args), result.returncode,
                                                  text.decode(errors="replace")))
    return result.stdout


def make_trees(source, work):
    """The two source trees and the commit time: a clone with the working
    tree's files laid over it, and a plain copy of those files."""
    first, second = (os.path.join(work, build["tree"]) for build in BUILDS)
    top = subprocess.run(["git", "-C", source, "rev-parse", "--show-toplevel"], capture_output=True)
    is_git = top.returncode == 0 and top.stdout.decode().strip() == source
    if is_git:
        files = [path for path in run(["git", "-C", source, "ls-files", "-z"]).decode().split("\0")
                 if path and os.path.isfile(os.path.join(source, path))]
        epoch = run(["git", "-C", source, "log", "-1", "--format=%ct"]).decode().strip()
        run(["git", "clone", "-q", source, first])
        run(["git", "-C", first, "checkout", "-q", "--detach",
             run(["git", "-C", source, "rev-parse", "HEAD"]).decode().strip()])
    else:
        files = [os.path.relpath(os.path.join(folder, name), source)
                 for folder, subdirs, names in os.walk(source) for name in names
                 if os.path.relpath(folder, source).split(os.sep)[0] not in ("build", "dist", ".git")]
        epoch = os.environ.get("SOURCE_DATE_EPOCH", "1700000000")
    for tree, build in ((first, BUILDS[0]), (second, BUILDS[1])):
        for name in files:
            target = os.path.join(tree, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(source, name), target)
            os.chmod(target, os.stat(os.path.join(source, name)).st_mode & 0o777 & ~build["umask"])
    return first, second, epoch, is_git


def pin_environment(source, work):
    """Git, here and in the builds, reads nothing of the developer's home or
    of the machine's git settings, where a hook (core.hooksPath,
    init.templateDir) or core.fsmonitor would start programs of theirs in the
    clone and the source. The source may still be another user's checkout."""
    home = os.path.join(work, "home")
    os.makedirs(home)
    os.environ.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "GIT_CONFIG_NOSYSTEM": "1",
        "GIT_CONFIG_COUNT": "1",
        "GIT_CONFIG_KEY_0": "safe.directory",
        "GIT_CONFIG_VALUE_0": source,
    })


def build_release(tree, build, epoch, log, namespace):
    env = {key: value for key, value in os.environ.items()
           if key not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "SOURCE_DATE_EPOCH")}
    env.update(build["env"])
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = epoch
    command = ["make", "-C", tree, "release"]
    if build.get("host"):
        command = namespace + ["sh", "-c", 'hostname "$0" && exec "$@"', build["host"]] + command
    run(command, log=log, env=env, umask=build["umask"])


def differences(left, right):
    if len(left) != len(right):
        return "sizes %d and %d" % (len(left), len(right))
    offsets = [offset for offset in range(len(left)) if left[offset] != right[offset]]
    return "%d bytes differ, at %s" % (len(offsets), ", ".join("%#x" % offset for offset in offsets[:8]))


def check_zip(zip_path, epoch, problems):
    """Dates, permissions and extra fields of every entry, and the comment."""
    data = open(zip_path, "rb").read()
    with zipfile.ZipFile(zip_path) as archive:
        if ("SOURCE_DATE_EPOCH=%s" % epoch).encode() not in archive.comment:
            problems.append("zip comment %r does not give SOURCE_DATE_EPOCH=%s" % (archive.comment, epoch))
        for info in archive.infolist():
            # A zip keeps even seconds only.
            if abs(calendar.timegm(info.date_time + (0, 0, 0)) - int(epoch)) > 1:
                problems.append("%s is dated %s, not at SOURCE_DATE_EPOCH %s" % (info.filename, info.date_time, epoch))
            mode = info.external_attr >> 16
            wanted = 0o40755 if info.is_dir() else 0o100644
            if mode != wanted:
                problems.append("%s has mode %o, expected %o" % (info.filename, mode, wanted))
            (local_extra,) = struct.unpack_from("<H", data, info.header_offset + 28)
            if info.extra or local_extra:
                problems.append("%s has extra fields" % info.filename)


def check_text(folder, problems):
    for name, bom, encoding, line_end in TEXT_FILES:
        data = open(os.path.join(folder, name), "rb").read()
        if data.startswith(UTF8_BOM) != bom:
            problems.append("%s: byte-order mark %s" % (name, "missing" if bom else "present"))
        text = data[len(UTF8_BOM):] if bom else data
        try:
            if text.decode(encoding).startswith("\ufeff"):
                problems.append("%s: a second byte-order mark" % name)
        except UnicodeDecodeError as error:
            problems.append("%s: not %s: %s" % (name, encoding, error))
        lines = data.split(b"\n")
        rest = b"" if line_end == b"\n" else b"\r"
        if lines[-1] != b"" or any(not line.endswith(rest) or b"\r" in line[:len(line) - len(rest)]
                                   for line in lines[:-1]):
            problems.append("%s: lines do not all end in %r" % (name, line_end))


def check_no_leaks(paths, needles, problems):
    """No folder path or host name, as bytes of UTF-8 or UTF-16, in any file."""
    for path in paths:
        data = open(path, "rb").read()
        for needle in needles:
            for encoded in (needle.encode(), needle.encode("utf-16-le")):
                if encoded in data:
                    problems.append("%s holds %r" % (path, needle))


def main(source, work):
    source, work = os.path.realpath(source), os.path.abspath(work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    namespace = next((prefix for prefix in UTS_NAMESPACES
                      if subprocess.run(prefix + ["true"], capture_output=True).returncode == 0), None)
    if namespace is None:
        sys.exit("FAIL: the second build needs a host name of its own, and neither %s may give it one"
                 " here: run the test as root, or where user namespaces are allowed"
                 % " nor ".join("`%s`" % " ".join(prefix) for prefix in UTS_NAMESPACES))
    pin_environment(source, work)
    first, second, epoch, is_git = make_trees(source, work)

    # The first build takes the date from git when it can; the second is given it.
    build_release(first, BUILDS[0], None if is_git else epoch, os.path.join(work, "a.log"), namespace)
    build_release(second, BUILDS[1], epoch, os.path.join(work, "b.log"), namespace)

    zips = [os.path.relpath(path, first) for path in glob.glob(os.path.join(first, "dist", "Kestrova-*.zip"))]
    if len(zips) != 1:
        sys.exit("FAIL: expected one zip in %s/dist, found %r" % (first, zips))
    outputs = ["build/win32/Kestrova.hmf", "build/win64/Kestrova.hmf64", zips[0], zips[0] + ".sha256"]
    problems = []
    for output in outputs:
        first_bytes = open(os.path.join(first, output), "rb").read()
        second_bytes = open(os.path.join(second, output), "rb").read()
        if first_bytes != second_bytes:
            problems.append("%s differs between the builds: %s" % (output, differences(first_bytes, second_bytes)))

    # Both zips are unpacked for the search for paths and host names; the
    # other checks read the first.
    unpacked, folders = [], []
    for tree in (first, second):
        target = os.path.join(work, "unpacked-" + os.path.basename(tree))
        os.makedirs(target)
        run(["unzip", "-q", os.path.join(tree, zips[0]), "-d", target])
        (folder,) = glob.glob(os.path.join(target, "*"))
        folders.append(folder)
        unpacked += [os.path.join(folder, name) for name in os.listdir(folder)]
    zip_path, folder = os.path.join(first, zips[0]), folders[0]
    run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=folder)
    run(["sha256sum", "--strict", "-c", os.path.basename(zip_path) + ".sha256"], cwd=os.path.dirname(zip_path))
    listed = sorted(line.split("  ", 1)[1] for line in open(os.path.join(folder, "SHA256SUMS")).read().splitlines())
    packed = sorted(name for name in os.listdir(folder) if name != "SHA256SUMS")
    if listed != packed:
        problems.append("SHA256SUMS lists %r, the zip holds %r" % (listed, packed))
    for name, built in (("Kestrova.hmf", outputs[0]), ("Kestrova.hmf64", outputs[1])):
        if open(os.path.join(folder, name), "rb").read() != open(os.path.join(first, built), "rb").read():
            problems.append("the zip's %s is not the one built" % name)

    check_zip(zip_path, epoch, problems)
    check_text(folder, problems)
    hostname = socket.gethostname()
    # A short host name could match by chance; the made-up one is long.
    needles = [first, second, FAKE_HOST] + ([hostname] if len(hostname) >= 8 else [])
    check_no_leaks([os.path.join(tree, output) for tree in (first, second) for output in outputs]
                   + unpacked, needles, problems)

    for problem in problems:
        print("FAIL:", problem)
    if problems:
        print("the trees stay in", work)
        return 1
    shutil.rmtree(work)
    print("ok: the same bytes from %s and %s; SHA256SUMS checks out" % (first, second))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
