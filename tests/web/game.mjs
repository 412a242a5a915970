// What the browser tests share: build/web/ served on a free port of this machine, Debian's
// Chromium driven headless with a phone's screen (touch on), the game's page hook read for
// probes and widget places, fingers put on the canvas through the DevTools protocol's touch
// events, and pictures checked for content.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const site = path.join(root, 'build', 'web');

export const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true };

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The site on 127.0.0.1, a port of its own; resolves to its address.
export async function serve() {
  if (!existsSync(path.join(site, 'index.html'))) throw new Error('build/web/ is not built: run scripts/web');
  const server = spawn('python3', [path.join(root, 'scripts', 'lib', 'webserve.py'), '--dir', site, '--port', '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/http:\/\/localhost:(\d+)\//);
      if (m) resolve('http://127.0.0.1:' + m[1] + '/');
    });
    server.on('exit', (code) => reject(new Error('the web server stopped (' + code + ')')));
  });
  return { url, stop: () => server.kill() };
}

export async function launch(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.PRANKHOUSE_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=user-gesture-required',
           ...extraArgs],
  });
}

// One page of the game in a fresh profile. Every console error and uncaught exception is kept
// in `errors`; the case fails on any it does not expect.
export class Game {
  static async open(browser, url, { viewport = PHONE, context = null } = {}) {
    const g = new Game();
    g.context = context || await browser.createBrowserContext();
    g.page = await g.context.newPage();
    g.errors = [];
    g.console = [];
    g.page.on('console', (m) => {
      g.console.push(m.type() + ': ' + m.text());
      if (m.type() === 'error') g.errors.push('console error: ' + m.text());
    });
    g.page.on('pageerror', (e) => g.errors.push('uncaught: ' + e.message));
    await g.page.emulate({ viewport, userAgent: await browser.userAgent() });
    g.viewport = viewport;
    g.cdp = await g.page.createCDPSession();
    g.fingers = new Map();
    g.nextFinger = 1;
    await g.page.goto(url);
    return g;
  }

  async reload() {
    this.fingers.clear();
    await this.page.reload();
  }

  // Until the game's first frame is on the canvas; the page's message when it never comes.
  async started(timeout = 60000) {
    try {
      await this.page.waitForFunction(() => window.Module && (Module.phFirstFrameAt || document.getElementById('canvas').style.visibility === 'hidden'), { timeout });
    } catch (e) {
      throw new Error('no frame of the game within ' + timeout + ' ms; the page says "' + await this.message() + '"');
    }
    if (!await this.page.evaluate(() => Module.phFirstFrameAt)) throw new Error('the game did not start: "' + await this.message() + '"');
  }

  message() { return this.page.evaluate(() => document.getElementById('message').textContent); }

  async hook(fn, ...args) {
    const text = await this.page.evaluate((f, a) => Module.ccall(f, 'string', a.map(() => 'string'), a), fn, args);
    const answer = JSON.parse(text);
    if (answer.error) throw new Error(fn + '(' + args.join(', ') + '): ' + answer.error);
    return answer;
  }

  async probe(name) { return (await this.hook('ph_probe', name)).value; }

  // Polls `probe` until `test` holds for its value; the last value in the error otherwise.
  // Meanwhile an ad that comes up is closed, as a waiting player closes it (the game holds
  // still behind one).
  async until(name, test, { timeout = 60000, what = '' } = {}) {
    const end = Date.now() + timeout;
    let value;
    for (;;) {
      try { value = await this.probe(name); } catch (e) { value = e.message; }
      if (test(value)) return value;
      if (Date.now() > end) throw new Error('waited ' + timeout + ' ms for ' + name + ' ' + what + '; it is ' + JSON.stringify(value));
      await this.closeAd();
      await sleep(100);
    }
  }

  gameTime() { return this.probe('time.time'); }
  async untilGameTime(t, timeout = 120000) { return this.until('time.time', (v) => v >= t, { timeout, what: '>= ' + t }); }

  // A widget's place in CSS pixels of the page.
  async rect(target) {
    const r = await this.hook('ph_rect', target);
    const { width, height } = this.viewport;
    return { ...r, x: (r.left + r.right) / 2 * width, y: (r.top + r.bottom) / 2 * height };
  }

  // Until the game has drawn `n` more frames: a finger's touch lasts frames, not milliseconds
  // (a slow machine draws few of them, and a touch down and up within one frame is no tap).
  async frames(n) {
    const at = await this.page.evaluate(() => Module.phFrameMs.length);
    await this.page.waitForFunction((k) => Module.phFrameMs.length >= k, { polling: 16, timeout: 30000 }, at + n);
  }

  // ---- Fingers: the protocol's touch events carry every finger still down in each event.
  points() { return [...this.fingers.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id })); }

  async down(x, y) {
    const id = this.nextFinger++;
    this.fingers.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
    return id;
  }

  async move(id, x, y) {
    this.fingers.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
  }

  async up(id) {
    this.fingers.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: this.points() });
  }

  // A tap on a widget's middle, held for a few frames as a finger is; fails when the widget is
  // not on screen.
  async tap(target) {
    await this.closeAd();
    // A panel that is still sliding or growing in is waited for, as an eye waits for it.
    let r = await this.rect(target);
    for (let i = 0; i < 20; i++) {
      await sleep(100);
      const again = await this.rect(target);
      const still = Math.abs(again.x - r.x) < 0.5 && Math.abs(again.y - r.y) < 0.5 &&
                    Math.abs((again.right - again.left) - (r.right - r.left)) < 1e-3;
      r = again;
      if (still) break;
    }
    if (!r.active) throw new Error('cannot tap ' + target + ': it is not on screen');
    const id = await this.down(r.x, r.y);
    await this.frames(3);
    await this.up(id);
    await this.frames(3);
  }

  // A full-screen ad in the way (the offline stand-in shows one on the way into a few scenes)
  // is closed with its X, as a player would.
  async closeAd() {
    let r;
    try { r = await this.rect('/Advertisement/Panel/Close'); } catch (e) { return false; }
    if (!r.active) return false;
    const id = await this.down(r.x, r.y);
    await this.frames(3);
    await this.up(id);
    await this.frames(3);
    return true;
  }

  // Walks `player` to within `within` metres of `target` with a finger on the left half's
  // stick, steered the way the page's hook says the path goes. Once the finger is off and the
  // player has stopped, a player who slid past is walked back (a slow machine's frames carry
  // one further between two looks).
  async walk(player, target, within, timeout = 30000) {
    const end = Date.now() + timeout;
    for (let attempt = 0; ; attempt++) {
      await this.walkOnce(player, target, within, end, attempt);
      await this.frames(3);
      const s = await this.hook('ph_steer', player, target);
      if (s.distance <= within) return s.distance;
      if (Date.now() > end) throw new Error('walking ' + player + ' to ' + target + ': stopped ' + s.distance.toFixed(2) + ' m away');
    }
  }

  async walkOnce(player, target, within, end, attempt) {
    const { width, height } = this.viewport;
    const origin = { x: width * 0.22, y: height * 0.62 };
    const reach = 0.12 * Math.min(width, height) * 1.3;  // past the stick's rim: full speed
    const id = await this.down(origin.x, origin.y);
    try {
      for (;;) {
        const s = await this.hook('ph_steer', player, target);
        if (s.distance <= within) return;
        if (Date.now() > end) throw new Error('walking ' + player + ' to ' + target + ': still ' + s.distance.toFixed(2) + ' m away');
        // Slower near the end, and slower again on a second try, so the last frames do not
        // carry the player past it.
        const k = reach * Math.max(attempt ? 0.2 : 0.25, Math.min(attempt ? 0.5 : 1, s.distance / 1.5));
        await this.move(id, origin.x + s.stick[0] * k, origin.y - s.stick[1] * k);
        await sleep(25);
      }
    } finally {
      await this.up(id);
    }
  }

  async screenshot(file) {
    return this.page.screenshot(file ? { path: file } : {});
  }

  async close() { await this.context.close(); }
}

// ---- Pictures ----------------------------------------------------------------------------

// RGBA pixels of a PNG (8-bit RGB or RGBA, not interlaced: what Chromium writes).
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const data = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') data.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v;
      if (filter === 0) v = x;
      else if (filter === 1) v = x + a;
      else if (filter === 2) v = x + b;
      else if (filter === 3) v = x + ((a + b) >> 1);
      else {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      line[i] = v & 255;
    }
    for (let px = 0; px < width; px++) {
      for (let k = 0; k < 3; k++) out[(y * width + px) * 4 + k] = line[px * channels + k];
      out[(y * width + px) * 4 + 3] = 255;
    }
    line.copy(prev);
  }
  return { width, height, rgba: out };
}

// How many colours (to 4 bits a channel) a region of the picture holds; fractions of the picture.
export function colours(img, { left = 0, top = 0, right = 1, bottom = 1 } = {}) {
  const seen = new Set();
  const x0 = Math.floor(left * img.width), x1 = Math.ceil(right * img.width);
  const y0 = Math.floor(top * img.height), y1 = Math.ceil(bottom * img.height);
  for (let y = y0; y < y1; y += 2)
    for (let x = x0; x < x1; x += 2) {
      const i = (y * img.width + x) * 4;
      seen.add((img.rgba[i] >> 4) << 8 | (img.rgba[i + 1] >> 4) << 4 | img.rgba[i + 2] >> 4);
    }
  return seen.size;
}

// Runs the cases named on the command line (all without), one browser each, and ends with the
// line test runners read: "N passed, M failed".
export async function runCases(cases) {
  const names = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(cases);
  const server = await serve();
  let passed = 0, failed = 0;
  for (const name of names) {
    if (!cases[name]) { console.log('FAIL ' + name + ': no such case'); failed++; continue; }
    const browser = await launch();
    const started = Date.now();
    try {
      await cases[name](browser, server.url);
      console.log('ok ' + name + ' (' + ((Date.now() - started) / 1000).toFixed(1) + ' s)');
      passed++;
    } catch (e) {
      console.log('FAIL ' + name + ': ' + (e && e.stack ? e.stack : e));
      failed++;
    } finally {
      await browser.close();
    }
  }
  server.stop();
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed ? 1 : 0);
}

export function expect(ok, text) {
  if (!ok) throw new Error(text);
}

export function noErrors(game, allowed = []) {
  const left = game.errors.filter((e) => !allowed.some((re) => re.test(e)));
  expect(left.length === 0, 'the page logged errors:\n  ' + left.join('\n  '));
}
