#!/usr/bin/env python3
"""The command-line tool's row I/O beside SQLite's on the same rows.

N rows (10,000 unless --rows says otherwise) of an AutoInc key, an integer, a 100-byte
string with quotes, a 600-byte memo of words with quotes, tabs and line breaks, and a
192-byte binary blob, given as JSON lines.

  insert: `tome insert` reading the lines from standard input, against a Python loop that
          reads the same lines, parses each and inserts it with Python's sqlite3 module, one
          autocommit statement per row (synchronous=OFF, journal in memory: no fsync; tome
          insert flushes its file once at the end).
  dump:   `tome dump` of the table against `sqlite3 -json` of the same rows (which writes
          blobs as raw bytes where tome writes base64), both to /dev/null.

Every step runs --runs times (3 unless said otherwise); min, median and max of the wall
times are printed, and the ratios of the medians.

Usage: tool_io_bench.py --tome build/bin/tome [--rows N] [--runs N]
"""
import argparse
import base64
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WORDS = ["select", "from", "where", "\"quoted\"", "table", "index", "note", "tree\t", "node", "column\n"]

SQLITE_LOOP = r"""
import base64, json, sqlite3, sys
con = sqlite3.connect(sys.argv[1], isolation_level=None)
con.execute("PRAGMA synchronous=OFF")
con.execute("PRAGMA journal_mode=MEMORY")
for line in sys.stdin:
    if not line.strip():
        continue
    r = json.loads(line)
    con.execute("INSERT INTO t (n, s, m, b) VALUES (?, ?, ?, ?)",
                (r["n"], r["s"], r["m"], base64.b64decode(r["b"]["base64"])))
con.close()
"""


def row_lines(rows):
    rng = random.Random(7)
    out = []
    for i in range(rows):
        s = ("row %d \"" % i + "abcdefghijklmnopqrstuvwxyz" * 4)[:100]
        m = ""
        while len(m) < 600:
            m += rng.choice(WORDS) + " "
        b = bytes(rng.getrandbits(8) for _ in range(192))
        out.append(json.dumps({"n": i, "s": s, "m": m[:600], "b": {"base64": base64.b64encode(b).decode()}}))
    return "\n".join(out) + "\n"


def timed(command, stdin_path=None):
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    start = time.perf_counter()
    subprocess.run(command, stdin=stdin, stdout=subprocess.DEVNULL, check=True)
    elapsed = time.perf_counter() - start
    if stdin_path:
        stdin.close()
    return elapsed * 1000


def tome_file(tome, folder):
    path = os.path.join(folder, "rows.tdb")
    if os.path.exists(path):
        os.remove(path)
    subprocess.run([tome, "create", path], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([tome, "create-table", path, "t", "id:autoinc", "n:integer", "s:string:100", "m:memo", "b:blob"],
                   check=True, stdout=subprocess.DEVNULL)
    return path


def sqlite_file(folder):
    path = os.path.join(folder, "rows.sqlite")
    if os.path.exists(path):
        os.remove(path)
    subprocess.run(["sqlite3", path, "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, s TEXT, "
                    "m TEXT, b BLOB)"], check=True)
    return path


def report(name, times):
    print("  %-16s min %8.1f  median %8.1f  max %8.1f ms" % (name, min(times), statistics.median(times), max(times)))
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tome", required=True)
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="tool_io_bench_")
    try:
        lines = os.path.join(folder, "rows.jsonl")
        with open(lines, "w") as f:
            f.write(row_lines(args.rows))
        loop = os.path.join(folder, "loop.py")
        with open(loop, "w") as f:
            f.write(SQLITE_LOOP)
        times = {k: [] for k in ("tome insert", "python sqlite3", "tome dump", "sqlite3 -json")}
        for _ in range(args.runs):
            tdb = tome_file(args.tome, folder)
            times["tome insert"].append(timed([args.tome, "insert", tdb, "t"], lines))
            sdb = sqlite_file(folder)
            times["python sqlite3"].append(timed([sys.executable, loop, sdb], lines))
            times["tome dump"].append(timed([args.tome, "dump", tdb, "t"]))
            times["sqlite3 -json"].append(timed(["sqlite3", "-json", sdb, "SELECT * FROM t"]))
        print("%d rows, %d runs, load %s" % (args.rows, args.runs, " ".join("%.2f" % x for x in os.getloadavg())))
        medians = {k: report(k, v) for k, v in times.items()}
        print("  tome insert / python sqlite3  %.2f" % (medians["tome insert"] / medians["python sqlite3"]))
        print("  tome dump / sqlite3 -json     %.2f" % (medians["tome dump"] / medians["sqlite3 -json"]))
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
