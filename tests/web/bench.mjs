// The browser build's figures, each beside its budget or the native client's figure measured in
// the same run (scripts/bench runs it after the native benchmarks):
//   - the download: every file of build/web/ as the server sends it, gzip-compressed;
//   - page load to the splash's first frame in headless Chromium;
//   - level 1's frames at 1280 x 720 (median, 99th percentile) beside the native client's
//     (bench_RenderBench on the same scene, its opening's view, the same number of frames);
//   - level 1's load (the gameplay scene read and built) beside the native client's.
//
//   node tests/web/bench.mjs [--native build/release/bench_RenderBench] [--frames N]
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { Game, launch, root, serve, site, sleep } from './game.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const frames = Number(arg('--frames', 300));
const native = arg('--native', path.join(root, 'build', 'release', 'bench_RenderBench'));

function ratio(name, measured, baseline, target, unit) {
  const r = baseline > 0 ? measured / baseline : 0;
  console.log(`bench ${name}: ${measured.toFixed(1)} ${unit} vs ${baseline.toFixed(1)} ${unit} = ratio ${r.toFixed(3)} ` +
              `(target <= ${target}) ${r <= target ? 'ok' : 'over'}`);
}
function budget(name, value, unit, limit) {
  console.log(`bench ${name}: ${value.toFixed(2)} ${unit} (budget <= ${limit}) ${value <= limit ? 'ok' : 'over'}`);
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p99 = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * 0.99))]; };

function files(dir) {
  return readdirSync(dir).flatMap((f) => {
    const p = path.join(dir, f);
    return statSync(p).isDirectory() ? files(p) : [p];
  });
}

// The native client on the same scene and view: its median and 99th percentile, and its load.
function nativeFigures() {
  if (!existsSync(native)) return null;
  const out = execFileSync(native, ['--scene', 'GamePlay', '--frames', String(frames)], { encoding: 'utf8', cwd: root });
  const figure = (re) => { const m = out.match(re); return m ? Number(m[1]) : NaN; };
  return {
    median: figure(/bench render_frame_median: ([\d.]+) ms/),
    p99: figure(/bench render_frame_p99: ([\d.]+) ms/),
    load: figure(/scene GamePlay loaded in ([\d.]+) ms/),
  };
}

const server = await serve();
try {
  // The download, as the server sends it.
  let bytes = 0;
  for (const f of files(site)) bytes += zlib.gzipSync(readFileSync(f), { level: 6 }).length;
  budget('web_download_gzip', bytes / (1 << 20), 'MB', 12);

  // Page load to the splash's first frame: the best of three fresh pages (nothing cached).
  let browser = await launch();
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const game = await Game.open(browser, server.url + '?nocache');
    await game.started();
    firsts.push(await game.page.evaluate(() => Module.phFirstFrameAt) / 1000);
    await game.close();
  }
  budget('web_first_frame', Math.min(...firsts), 's', 3);
  await browser.close();

  // Level 1 at 1280 x 720, one pixel to the point, reached from the level screen as a player
  // does. Its load is timed in the game (read, parse, build), once the page has run a while
  // (a browser compiles a program's hot code better after its first seconds). Each frame waits
  // for its drawing (?finish), as the native benchmark's do, so its milliseconds are its cost.
  browser = await launch();
  const game = await Game.open(browser, server.url + '?scene=LevelSelection&seed=1&nocache&finish',
                               { viewport: { width: 1280, height: 720, deviceScaleFactor: 1 } });
  await game.started();
  await sleep(3000);
  await game.tap('#level1');
  await game.until('scene.name', (v) => v === 'GamePlay', { timeout: 60000 });
  const load = await game.probe('scene.loadMs');
  // The level's opening, as the native benchmark draws it: without the ad the page shows on
  // the way in (the native benchmark runs the ad networks headless), closed as a player would.
  for (let i = 0; i < 50 && !await game.closeAd(); i++) await sleep(100);
  const skip = await game.page.evaluate(() => Module.phFrameMs.length);
  await game.page.waitForFunction((n) => Module.phFrameMs.length > n, { timeout: 120000, polling: 200 }, skip + frames);
  const webMs = await game.page.evaluate((from, n) => Module.phFrameMs.slice(from, from + n), skip, frames);
  await game.screenshot(path.join(root, 'build', 'web-shots', 'bench-level-1.png'));
  await game.close();
  await browser.close();

  const n = nativeFigures();
  console.log(`web bench: level 1 at 1280 x 720, ${frames} frames: median ${median(webMs).toFixed(1)} ms, ` +
              `p99 ${p99(webMs).toFixed(1)} ms; ` +
              `native median ${n ? n.median.toFixed(1) : '?'} ms, p99 ${n ? n.p99.toFixed(1) : '?'} ms`);
  if (n) {
    ratio('web_frame_median', median(webMs), n.median, 2, 'ms');
    ratio('web_frame_p99', p99(webMs), n.p99, 3, 'ms');
    ratio('web_level_load', load, n.load, 2, 'ms');
  } else {
    console.log('web bench: no native benchmark at ' + native + ' (scripts/bench builds it); the web figures alone: ' +
                `level load ${load.toFixed(1)} ms`);
  }
} finally {
  server.stop();
}
await sleep(0);
process.exit(0);
