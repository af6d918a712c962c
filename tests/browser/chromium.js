// Headless Chromium for the browser tests: Debian's chromium driven through puppeteer-core (which
// brings no browser of its own). CHROMIUM names another binary. `available()` tells a test
// whether it can run here at all, so that it can skip with the reason instead of failing.
'use strict';

const fs = require('fs');
const path = require('path');

const candidates = ['/usr/bin/chromium', '/usr/bin/chromium-browser', '/usr/bin/google-chrome'];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return candidates.find((p) => fs.existsSync(p)) || null;
}

// Null when everything is there, else why not.
function unavailable() {
  if (!chromiumPath()) return 'no chromium binary found';
  try {
    require.resolve('puppeteer-core');
  } catch {
    return 'tests/browser/node_modules is missing (scripts/install-deps.sh runs npm ci there)';
  }
  return null;
}

async function launch() {
  const puppeteer = require('puppeteer-core');
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
  });
}

// The file of an installed package, for pages that load it with a <script> tag.
function packageFile(name, file) {
  return path.join(__dirname, 'node_modules', name, file);
}

module.exports = { chromiumPath, unavailable, launch, packageFile };
