#!/usr/bin/python3
"""Writes the web site: package.py EMSCRIPTEN_OUT_DIR SITE_DIR.

The page, manifest and service worker from web/, the Emscripten output
(the store's cipher is part of turnroll.js), generated icons, the fonts a
language fetches on its own (fonts/) and the images the game fetches when
it first draws them (textures/), one version (a hash
of what was built) stamped into the page's URLs and the worker's cache, and a
.gz beside every file (zopfli's, when it is installed)."""
import concurrent.futures
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icons  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILT = ["turnroll.js", "turnroll.wasm", "turnroll.data"]
REQUIRED = ["turnroll.js", "turnroll.wasm"]
ICONS = {"icons/icon-192.png": 192, "icons/icon-512.png": 512, "icons/apple-touch-icon.png": 180}


def main(out_dir, site):
    built = [name for name in BUILT if os.path.exists(os.path.join(out_dir, name))]
    fetched = []  # fetched by the game when it needs them, not with the page
    for folder in ("fonts", "textures"):
        path = os.path.join(out_dir, folder)
        if os.path.isdir(path):
            fetched += sorted(f"{folder}/{n}" for n in os.listdir(path))
    missing = [name for name in REQUIRED if name not in built]
    if missing:
        sys.exit(f"package: {out_dir} has no {', '.join(missing)}; build first (tools/web/build.sh)")
    digest = hashlib.sha256()
    sources = [os.path.join(out_dir, name) for name in built + fetched] + [os.path.join(ROOT, name) for name in
               ["web/index.html", "web/sound.js", "web/sw.js", "web/manifest.webmanifest"]]
    for path in sources:
        with open(path, "rb") as f:
            digest.update(f.read())
    version = digest.hexdigest()[:12]

    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(os.path.join(site, "icons"))
    for folder in ("fonts", "textures"):
        os.makedirs(os.path.join(site, folder))
    for name in built + fetched:
        shutil.copyfile(os.path.join(out_dir, name), os.path.join(site, name))
    # Icons depend only on their size: reuse them between builds.
    cache = os.path.join(out_dir, "icon-cache")
    os.makedirs(cache, exist_ok=True)
    for name, size in ICONS.items():
        cached = os.path.join(cache, os.path.basename(name))
        if not os.path.exists(cached):
            make_icons.write_icon(cached, size)
        shutil.copyfile(cached, os.path.join(site, name))

    with open(os.path.join(ROOT, "web", "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = minify_page(inline_scripts(page).replace("__VERSION__", version))
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    shutil.copyfile(os.path.join(ROOT, "web", "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    cached = ["./", "manifest.webmanifest"] + [f"{n}?v={version}" for n in built + ["icons/icon-192.png", "icons/apple-touch-icon.png"]]
    cached += ["icons/icon-192.png", "icons/icon-512.png"]
    with open(os.path.join(ROOT, "web", "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("__VERSION__", version).replace("__FILES__", json.dumps(cached))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    paths = [os.path.join(folder, name) for folder, _, files in os.walk(site) for name in files]
    zopfli = shutil.which("zopfli")
    with concurrent.futures.ThreadPoolExecutor() as pool:
        list(pool.map(lambda path: compress(path, zopfli), paths))
    print(f"package: version {version} in {site}")


def inline_scripts(page):
    """The page's own scripts from web/, in its script where it names them
    ("// @inline NAME"): one file, no request before the game starts."""
    marker = "// @inline "
    while marker in page:
        start = page.index(marker)
        end = page.index("\n", start)
        name = page[start + len(marker):end].split()[0]
        with open(os.path.join(ROOT, "web", name), encoding="utf-8") as f:
            page = page[:start] + f.read() + page[end:]
    return page


def minify_page(page):
    """The page's inline style and script, minified by esbuild (node_modules,
    as the build's own scripts are): their comments are for us, and each of
    a first visit's bytes counts. Left as they are without esbuild."""
    esbuild = os.path.join(ROOT, "node_modules", ".bin", "esbuild")
    if not os.path.exists(esbuild):
        print("package: no esbuild in node_modules; the page is not minified")
        return page
    for tag, loader in (("style", "css"), ("script", "js")):
        start = page.find(f"<{tag}>")
        end = page.find(f"</{tag}>", start)
        if start < 0 or end < 0:
            continue
        body = page[start + len(tag) + 2:end]
        small = subprocess.run([esbuild, f"--loader={loader}", "--minify", "--target=es2019", "--log-level=warning"],
                               input=body, capture_output=True, text=True, check=True).stdout.strip()
        page = page[:start + len(tag) + 2] + small + page[end:]
    return page


def compress(path, zopfli):
    """Writes path.gz. zopfli's deflate is a few per cent smaller than
    zlib's best and any gzip reader takes it; zlib when it is missing."""
    if zopfli:
        with open(path + ".gz", "wb") as dst:
            subprocess.run([zopfli, "-c", path], stdout=dst, check=True)
        return
    with open(path, "rb") as src, gzip.GzipFile(path + ".gz", "wb", 9, mtime=0) as dst:
        shutil.copyfileobj(src, dst)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: package.py EMSCRIPTEN_OUT_DIR SITE_DIR")
    main(sys.argv[1], sys.argv[2])
