#!/usr/bin/env python3
"""Lays out the browser build's site: the page and its script, the module
(pyramid.js, pyramid.wasm), the baked resources of the tiers the site serves,
an index of them by tier (res-index.json, read by the page), the icons and
the service worker (its cache named after this build's contents).

Images: the page fetches each only when the game loads it, or once the first
table is on screen, so the index carries every image's PNG header (the size
the game needs at once). Each is served as lossless WebP where that is
smaller (the same pixels: -exact keeps even those of transparent areas)."""
import argparse
import base64
import concurrent.futures
import io
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The site serves these tiers; 512 is the tutorial's smallest, kept with 1024.
SERVED_TIERS = {"512": "1024", "1024": "1024", "2048": "2048"}
TIER_FILE = re.compile(r"(512|1024|2048|4096)(_[A-Z]{2})?\.(png|plist)$")
PAGES = ["index.html", "pyramid-page.js", "manifest.webmanifest"]
ICON_SIZES = [64, 128, 256]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# The signature and the IHDR chunk (length, type, 13 bytes of size and kind, CRC).
PNG_HEADER_SIZE = 33
WEBP_OPTIONS = ["-quiet", "-lossless", "-exact", "-z", "9", "-metadata", "none"]


def tier_of(name):
    match = TIER_FILE.search(name)
    return match.group(1) if match else None


def resource_files(res):
    """Relative names of every file under res, sorted, without the desktop's icons."""
    names = []
    for folder, dirs, files in os.walk(res):
        dirs[:] = sorted(d for d in dirs if not (folder == res and d == "icons"))
        for file in files:
            path = os.path.join(folder, file)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            names.append(os.path.relpath(path, res).replace(os.sep, "/"))
    return sorted(names)


# Glyphs the fonts keep on the site: the languages' letters, punctuation and
# the symbols labels use (a character outside them falls back to the
# browser's own font rather than showing nothing).
KEPT_RANGES = [(0x20, 0x7E), (0xA0, 0x24F), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2100, 0x214F),
               (0x2190, 0x22FF), (0x2460, 0x24FF), (0x25A0, 0x27BF)]


def kept_characters(res):
    """The kept ranges and every character of the game's text files."""
    characters = set()
    for low, high in KEPT_RANGES:
        characters.update(range(low, high + 1))
    for name in os.listdir(res):
        if name.startswith("Localized_"):
            with open(os.path.join(res, name), encoding="utf-8", errors="ignore") as file:
                characters.update(ord(c) for c in file.read() if ord(c) >= 0x20)
    return characters


def subset_font(source, target, characters):
    """The font with only the kept glyphs (fontTools, Debian's python3-fonttools);
    False when fontTools is not there or cannot read the font."""
    try:
        import logging
        from fontTools import subset
    except ImportError:
        return False
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    try:
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = subset.load_font(source, options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=characters)
        subsetter.subset(font)
        out = io.BytesIO()
        subset.save_font(font, out, options)
    except Exception as error:  # a font fontTools cannot take is copied whole
        print(f"make-site.py: {source} kept whole ({error})", file=sys.stderr)
        return False
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as file:
        file.write(out.getvalue())
    return True


def png_header(path):
    """The PNG's signature and IHDR chunk, or None for a file that does not
    start with them (it is then fetched with the files the game starts with)."""
    with open(path, "rb") as file:
        header = file.read(PNG_HEADER_SIZE)
    if len(header) < PNG_HEADER_SIZE or not header.startswith(PNG_SIGNATURE) or header[12:16] != b"IHDR":
        return None
    return header


class WebpEncoder:
    """Lossless WebP copies of PNGs (Debian's webp), kept in a cache folder by
    the PNG's contents so an unchanged image is not encoded again."""

    def __init__(self, cache):
        self.cwebp = shutil.which("cwebp")
        # Without a cache folder, a private one for this run.
        self.scratch = None if cache else tempfile.TemporaryDirectory(prefix="make-site-webp-")
        self.folder = cache or self.scratch.name
        os.makedirs(self.folder, exist_ok=True)

    def encode(self, source):
        """The path of the WebP copy of source, or None when it cannot be had."""
        if not self.cwebp:
            return None
        with open(source, "rb") as file:
            digest = hashlib.sha256(file.read() + " ".join(WEBP_OPTIONS).encode()).hexdigest()
        folder = self.folder
        kept = os.path.join(folder, digest + ".webp")
        if os.path.isfile(kept) and not os.path.islink(kept):
            return kept
        handle, fresh = tempfile.mkstemp(prefix=".webp-", suffix=".webp", dir=folder)
        os.close(handle)
        try:
            run = subprocess.run([self.cwebp, *WEBP_OPTIONS, source, "-o", fresh], capture_output=True, check=False)
            if run.returncode != 0 or os.path.getsize(fresh) == 0:
                print(f"make-site.py: {source} kept as PNG (cwebp: {run.stderr.decode(errors='replace').strip()})",
                      file=sys.stderr)
                os.unlink(fresh)
                return None
            os.replace(fresh, kept)
        except BaseException:
            if os.path.exists(fresh):
                os.unlink(fresh)
            raise
        return kept

    def prune(self, kept):
        """Removes the cache's copies (and a killed run's half-written ones)
        that are not in kept; links and other files are left alone."""
        keep = {os.path.basename(path) for path in kept if path}
        for entry in os.scandir(self.folder):
            if entry.name in keep or not entry.name.endswith(".webp"):
                continue
            if entry.is_file(follow_symlinks=False):
                os.unlink(entry.path)


def copy(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)


def lay_out_images(args, out, names, entries):
    """Each image as the smaller of its PNG and its WebP copy; entries gets
    its header (base64) and the file the site serves."""
    encoder = WebpEncoder(args.image_cache)
    if not encoder.cwebp:
        print("make-site.py: images served as PNG (Debian's webp makes them smaller)", file=sys.stderr)
    sources = [os.path.join(args.res, name) for name in names]
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        copies = list(pool.map(encoder.encode, sources))
    encoder.prune(copies)
    for name, source, webp in zip(names, sources, copies):
        served = name
        if webp and os.path.getsize(webp) < os.path.getsize(source):
            served = name[: -len(".png")] + ".webp"
            copy(webp, os.path.join(out, "res", served))
        else:
            copy(source, os.path.join(out, "res", name))
        entries[name] = {"header": base64.b64encode(png_header(source)).decode("ascii"), "file": served}


def build(args, out):
    for page in PAGES:
        copy(os.path.join(args.pages, page), os.path.join(out, page))
    for module in ["pyramid.js", "pyramid.wasm"]:
        copy(os.path.join(args.module, module), os.path.join(out, module))
    for size in ICON_SIZES:
        icon = os.path.join(args.res, "icons", "hicolor", f"{size}x{size}", "apps", "pyramid.png")
        copy(icon, os.path.join(out, "icons", f"pyramid-{size}.png"))

    index = {"common": [], "tiers": {tier: [] for tier in sorted(set(SERVED_TIERS.values()))}, "images": {}}
    characters = kept_characters(args.res)
    whole_fonts = []
    images = []
    for name in resource_files(args.res):
        tier = tier_of(name)
        if tier is None:
            index["common"].append(name)
        elif tier in SERVED_TIERS:
            index["tiers"][SERVED_TIERS[tier]].append(name)
        else:
            continue
        source = os.path.join(args.res, name)
        target = os.path.join(out, "res", name)
        if name.endswith(".png") and png_header(source):
            images.append(name)
            continue
        if re.search(r"\.(ttf|ttc|otf)$", name) and subset_font(source, target, characters):
            continue
        if name.startswith("fonts/"):
            whole_fonts.append(name)
        copy(source, target)
    if whole_fonts:
        print("make-site.py: fonts served whole (python3-fonttools makes them smaller): " + ", ".join(whole_fonts),
              file=sys.stderr)
    lay_out_images(args, out, images, index["images"])
    with open(os.path.join(out, "res-index.json"), "w", encoding="utf-8") as file:
        json.dump(index, file, indent=1)

    digest = hashlib.sha256()
    for folder, dirs, files in os.walk(out):
        dirs.sort()
        for file in sorted(files):
            path = os.path.join(folder, file)
            digest.update(os.path.relpath(path, out).encode())
            with open(path, "rb") as content:
                digest.update(content.read())
    with open(os.path.join(args.pages, "sw.js"), encoding="utf-8") as file:
        worker = file.read().replace("@VERSION@", f"{args.version}-{digest.hexdigest()[:12]}")
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as file:
        file.write(worker)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--module", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--res", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--version", default="0")
    parser.add_argument("--image-cache", help="folder keeping the WebP copies between builds")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.res, "cards1024.plist")):
        sys.exit(f"make-site.py: no baked resources in {args.res!r} (build the native bake first)")
    # Built beside the old site, then swapped in whole.
    parent = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(parent, exist_ok=True)
    fresh = tempfile.mkdtemp(prefix=".site-", dir=parent)
    try:
        build(args, fresh)
        os.chmod(fresh, 0o755)
        old = None
        if os.path.exists(args.out):
            old = tempfile.mkdtemp(prefix=".site-old-", dir=parent)
            os.rename(args.out, os.path.join(old, "site"))
        os.rename(fresh, args.out)
        if old:
            shutil.rmtree(old)
    except BaseException:
        shutil.rmtree(fresh, ignore_errors=True)
        raise


if __name__ == "__main__":
    main()
