import puppeteer from 'puppeteer-core';
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: 'new',
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-gl=angle', '--use-angle=swiftshader']});
const page = await browser.newPage();
await page.emulate({viewport: {width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true}, userAgent: (await browser.userAgent())});
page.on('console', m => console.log('console.' + m.type() + ': ' + m.text()));
page.on('pageerror', e => console.log('pageerror: ' + e.message));
const t0 = Date.now();
await page.goto('http://127.0.0.1:' + process.argv[2] + '/' + (process.argv[3] || ''));
await page.waitForFunction(() => window.Module && Module.phFirstFrameAt, {timeout: 60000});
console.log('first frame after', Date.now() - t0, 'ms', await page.evaluate(() => Module.phFirstFrameAt));
await new Promise(r => setTimeout(r, +(process.argv[4] || 3000)));
await page.screenshot({path: '/tmp/shot.png'});
console.log(await page.evaluate(() => JSON.stringify({frames: Module.phFrameMs.length, reports: Module.phReports, canvas: [canvas.width, canvas.height]})));
await browser.close();
