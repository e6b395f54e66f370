#!/usr/bin/env python3
"""A run's event trace as a page to look at.

    scripts/trace-report.py TRACE.jsonl OUT.html

Reads the JSON Lines trace the game writes (--trace FILE, see docs/headless.md) and
writes one self-contained HTML page: a lane per event type along the game clock, the
scenes as coloured bands behind them, and each event's fields shown when the pointer
rests on it (or when the page's address ends in #event=N, N counted from 0). Lines
that are not events are counted and left out, never fatal.
Python's standard library only.
"""
import html
import json
import os
import re
import sys
import tempfile

# Lanes in the order a reader looks for them; types not listed follow in the order met.
LANE_ORDER = ["scene", "entered", "setting", "effect", "effects-stop", "music", "music-stop", "volume",
              "timeline", "timeline-pause", "send", "receive", "log", "url", "capture", "missing", "quit"]


def read_trace(path):
    """The events of the file, and how many lines had to be left out."""
    events, skipped = [], 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            try:
                e = json.loads(line)
            except ValueError:
                skipped += 1
                continue
            if not isinstance(e, dict) or not isinstance(e.get("type"), str):
                skipped += 1
                continue
            t = e.get("t")
            if isinstance(t, bool) or not isinstance(t, (int, float)) or t != t or t in (float("inf"), float("-inf")):
                skipped += 1
                continue
            events.append(e)
    return events, skipped


def lanes_of(events):
    met = []
    for e in events:
        if e["type"] not in met:
            met.append(e["type"])
    return [t for t in LANE_ORDER if t in met] + [t for t in met if t not in LANE_ORDER]


def scene_bands(events, end):
    """(start, end, name) of each scene, from the change asked for to the next."""
    bands = []
    for e in events:
        if e["type"] == "scene":
            if bands:
                bands[-1][1] = e["t"]
            bands.append([e["t"], end, str(e.get("name", ""))])
    return bands


def script_json(value):
    # Inside <script>, "</" would end the element: trace text comes from game data.
    return json.dumps(value, ensure_ascii=True).replace("</", "<\\/")


PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<title>Braidora trace: __TITLE__</title>
<style>
 body { font: 13px sans-serif; margin: 0; background: #fafafa; color: #222; }
 header { padding: 10px 16px; background: #3b2f5c; color: #fff; }
 header h1 { font-size: 16px; margin: 0 0 4px; }
 header span { opacity: .8; margin-right: 14px; }
 #controls { padding: 6px 16px; }
 #wrap { display: flex; }
 #names { flex: none; width: 130px; }
 #names div, #names .axis { box-sizing: border-box; height: 28px; line-height: 28px; padding-left: 16px; font-weight: bold;
   border-bottom: 1px solid #e3e3e3; white-space: nowrap; overflow: hidden; }
 #scroll { overflow-x: auto; flex: 1; }
 #tip { position: fixed; pointer-events: none; background: #fff; border: 1px solid #888; padding: 6px 8px;
   box-shadow: 0 2px 6px rgba(0,0,0,.2); font: 12px monospace; white-space: pre; display: none; max-width: 600px; }
 .mark { cursor: pointer; }
 .mark:hover { stroke: #000; stroke-width: 2; }
</style></head>
<body>
<header><h1>__TITLE__</h1><span id="summary"></span></header>
<div id="controls">zoom <button id="out">&minus;</button> <button id="in">+</button>
 <span id="scale"></span> &middot; rest the pointer on an event to see its fields</div>
<div id="wrap"><div id="names"></div><div id="scroll"><svg id="chart"></svg></div></div>
<div id="tip"></div>
<script>
const events = __EVENTS__;
const lanes = __LANES__;
const bands = __BANDS__;
const skipped = __SKIPPED__;
const end = __END__;
const laneH = 28, axisH = 28, left = 10;
const palette = ["#e6194b","#3cb44b","#4363d8","#f58231","#911eb4","#46f0f0","#f032e6","#9a6324",
                 "#008080","#800000","#808000","#000075","#808080","#bcf60c","#fabebe","#e6beff","#ffd8b1"];
const bandColours = ["#fff3d6","#e0f0ff","#e8f7e4","#f6e4f7","#eeeeee"];
let pxPerSecond = 40;
const svgNS = "http://www.w3.org/2000/svg";
function el(name, attrs, parent) {
  const e = document.createElementNS(svgNS, name);
  for (const k in attrs) e.setAttribute(k, attrs[k]);
  if (parent) parent.appendChild(e);
  return e;
}
function label(e) {
  for (const k of ["name", "path", "anim", "key", "text", "url", "file"]) if (k in e) return String(e[k]);
  return "";
}
const tip = document.getElementById("tip");
function show(ev, e) {
  const lines = ["t " + e.t.toFixed(4) + " s", "type " + e.type];
  for (const k in e) if (k !== "t" && k !== "type") lines.push(k + " " + JSON.stringify(e[k]));
  tip.textContent = lines.join("\\n");
  tip.style.display = "block";
  tip.style.left = Math.min(ev.clientX + 14, window.innerWidth - tip.offsetWidth - 8) + "px";
  tip.style.top = (ev.clientY + 14) + "px";
}
function draw() {
  const svg = document.getElementById("chart");
  while (svg.firstChild) svg.removeChild(svg.firstChild);
  const width = left * 2 + Math.max(end, 1) * pxPerSecond;
  const height = axisH + lanes.length * laneH;
  svg.setAttribute("width", width);
  svg.setAttribute("height", height);
  bands.forEach((b, i) => {
    const x = left + b[0] * pxPerSecond, w = Math.max(1, (b[1] - b[0]) * pxPerSecond);
    el("rect", {x, y: 0, width: w, height, fill: bandColours[i % bandColours.length]}, svg);
    const t = el("text", {x: x + 4, y: 12, "font-size": 11, fill: "#555"}, svg);
    t.textContent = b[2];
  });
  const step = pxPerSecond >= 80 ? 1 : pxPerSecond >= 20 ? 5 : pxPerSecond >= 5 ? 10 : 60;
  for (let s = 0; s <= end; s += step) {
    const x = left + s * pxPerSecond;
    el("line", {x1: x, x2: x, y1: 16, y2: height, stroke: "#ccc"}, svg);
    const t = el("text", {x: x + 2, y: axisH - 2, "font-size": 10, fill: "#888"}, svg);
    t.textContent = s + " s";
  }
  lanes.forEach((lane, i) => {
    el("line", {x1: 0, x2: width, y1: axisH + (i + 1) * laneH, y2: axisH + (i + 1) * laneH, stroke: "#e3e3e3"}, svg);
  });
  for (const e of events) {
    const i = lanes.indexOf(e.type);
    const c = el("circle", {cx: left + e.t * pxPerSecond, cy: axisH + i * laneH + laneH / 2, r: 5,
                            fill: palette[i % palette.length], "fill-opacity": 0.75, class: "mark"}, svg);
    c.addEventListener("mousemove", ev => show(ev, e));
    c.addEventListener("mouseleave", () => { tip.style.display = "none"; });
    const title = el("title", {}, c);
    title.textContent = e.type + " " + label(e);
  }
  document.getElementById("scale").textContent = pxPerSecond + " px a second";
}
const names = document.getElementById("names");
const axis = document.createElement("div");
axis.className = "axis";
axis.textContent = "game time";
names.appendChild(axis);
for (const lane of lanes) {
  const d = document.createElement("div");
  d.textContent = lane;
  names.appendChild(d);
}
document.getElementById("summary").textContent = events.length + " events, " + lanes.length + " types, " +
  bands.length + " scenes, " + end.toFixed(1) + " s of game time" +
  (skipped ? ", " + skipped + " unreadable lines left out" : "");
// "#event=N" in the address shows event N's fields, so a link can point at one.
function pinFromAddress() {
  const m = /^#event=(\d+)$/.exec(location.hash);
  if (!m || !events[+m[1]]) return;
  const e = events[+m[1]];
  const scroll = document.getElementById("scroll");
  const x = left + e.t * pxPerSecond;
  scroll.scrollLeft = Math.max(0, x - scroll.clientWidth / 2);
  const box = scroll.getBoundingClientRect();
  const y = box.top + axisH + lanes.indexOf(e.type) * laneH + laneH / 2;
  show({clientX: box.left + x - scroll.scrollLeft, clientY: y}, e);
}
window.addEventListener("hashchange", pinFromAddress);
document.getElementById("in").onclick = () => { pxPerSecond = Math.min(2000, pxPerSecond * 2); draw(); };
document.getElementById("out").onclick = () => { pxPerSecond = Math.max(1, pxPerSecond / 2); draw(); };
draw();
pinFromAddress();
</script></body></html>
"""


def report(trace_path, title):
    events, skipped = read_trace(trace_path)
    end = max((e["t"] for e in events), default=0.0)
    values = {"EVENTS": script_json(events), "LANES": script_json(lanes_of(events)),
              "BANDS": script_json(scene_bands(events, end)), "SKIPPED": str(skipped),
              "END": repr(float(end)), "TITLE": html.escape(title)}
    # One pass: a placeholder's name inside the trace's own text stays as it is.
    page = re.sub(r"__([A-Z]+)__", lambda m: values.get(m.group(1), m.group(0)), PAGE)
    return page, len(events), skipped


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: trace-report.py TRACE.jsonl OUT.html\n")
        return 2
    try:
        page, count, skipped = report(argv[1], argv[1])
    except OSError as e:
        sys.stderr.write("trace-report.py: %s: %s\n" % (argv[1], e.strerror))
        return 1
    # Whole or not at all: a page cut short by a full disk must not replace a good one.
    folder = os.path.dirname(os.path.abspath(argv[2]))
    try:
        fd, temp = tempfile.mkstemp(prefix=".trace-report-", suffix=".html", dir=folder)
        try:
            with os.fdopen(fd, "w", encoding="utf-8") as out:
                out.write(page)
            os.chmod(temp, 0o644)
            os.replace(temp, argv[2])
        except BaseException:
            os.unlink(temp)
            raise
    except OSError as e:
        sys.stderr.write("trace-report.py: %s: %s\n" % (argv[2], e.strerror))
        return 1
    note = " (%d unreadable lines left out)" % skipped if skipped else ""
    print("%s: %d events%s" % (argv[2], count, note))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
