// The web-setting pages end to end in headless chromium: open the first URL with its token,
// go to a settings page, change a value, submit; the data image then holds the new value (read
// back through the command runner of the page server) and the reloaded page shows it. Pages of
// every kind lay out their data without a mismatch, and a browser without the cookie is refused.
//
//   node page_set.test.js <page_server> <HTMLFiles>
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const readline = require("readline");

let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (e) {
  console.log("puppeteer-core is not installed (npm ci in tests/browser): skipped");
  process.exit(77);
}
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
if (!fs.existsSync(chromium)) {
  console.log("no chromium at " + chromium + ": skipped");
  process.exit(77);
}

const [serverProgram, htmlFiles] = process.argv.slice(2);

function check(condition, what) {
  if (!condition) throw new Error("failed: " + what);
  console.log("ok: " + what);
}

function startServer() {
  const child = spawn(serverProgram, [htmlFiles], { stdio: ["pipe", "pipe", "inherit"] });
  const waiting = [];
  readline.createInterface({ input: child.stdout }).on("line", (line) => {
    const resolve = waiting.shift();
    if (resolve) resolve(line);
  });
  const next = () => new Promise((resolve) => waiting.push(resolve));
  return {
    child,
    next,
    read: async (command) => {
      const line = next();
      child.stdin.write("READ " + command + "\n");
      return (await line).replace(/^LINE /, "").trim();
    },
  };
}

async function fieldValue(page, name) {
  await page.waitForSelector(`input[name="${name}"]`, { timeout: 20000 });
  return page.$eval(`input[name="${name}"]`, (e) => e.value);
}

// Every view of every page against its data script, without a browser: the page's inline call
// and the shared script are run in a sandbox, the script's arrays give the values.
async function sweepPageSet(origin, cookie) {
  const vm = require("vm");
  const iconv = (bytes) => new TextDecoder("shift_jis").decode(bytes);
  const get = (p) => new Promise((resolve, reject) => {
    // Header names as a browser writes them: the server matches them case and all.
    const { hostname, port } = new URL(origin);
    http.get({ hostname, port, path: "/" + p, headers: { Host: hostname + ":" + port, Cookie: cookie } }, (answer) => {
      const chunks = [];
      answer.on("data", (c) => chunks.push(c));
      answer.on("end", () => {
        if (answer.statusCode !== 200) reject(new Error(p + ": " + answer.statusCode));
        else resolve(iconv(Buffer.concat(chunks)));
      });
    }).on("error", reject);
  });
  const common = await get("common.js");
  const names = fs.readdirSync(htmlFiles).filter((n) => /m\.html$/.test(n));
  let views = 0;
  const mismatches = [];
  for (const name of names) {
    const html = await get(name);
    const call = html.match(/<script>\r?\n(MtPage\.start\([\s\S]*?\);)\r?\n<\/script>/);
    if (!call) continue;  // a page without settings
    const sandbox = {};
    vm.runInNewContext(common + "\nvar captured; MtPage.start = function (p, v) { captured = v; };\n" + call[1], sandbox);
    for (const view of sandbox.captured) {
      const row = sandbox.MtPage.defaultRow(view);
      const data = {};
      vm.runInNewContext(await get(view.id + ".js" + (row !== null ? "?" + row : "")), data);
      const expected = sandbox.MtPage.viewNames(view, row, data.arSeq, data.arParam);
      if (!Array.isArray(data.arVals) || data.arVals.length !== expected.length)
        mismatches.push(name + " " + view.id + ": " + expected.length + " fields, " +
          (data.arVals ? data.arVals.length : "no") + " values");
      ++views;
    }
  }
  check(mismatches.length === 0, "no view differs from its data script: " + mismatches.join("; "));
  check(names.length === 251 && views > 251, "the fields of all " + views + " views of the 251 pages match their data scripts");
}

async function main() {
  const server = startServer();
  const url = (await server.next()).replace(/^URL /, "");
  const origin = new URL(url).origin;
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "mt-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir,
    args: ["--no-sandbox", "--headless", "--disable-gpu", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-dev-shm-usage"],
  });
  try {
    const page = await browser.newPage();
    const scriptErrors = [];
    page.on("pageerror", (e) => scriptErrors.push(String(e)));

    const cookie = await new Promise((resolve, reject) => {
      const { hostname, port, pathname, search } = new URL(url);
      http.get({ hostname, port, path: pathname + search, headers: { Host: hostname + ":" + port } }, (answer) => {
        answer.resume();
        resolve(((answer.headers["set-cookie"] || [])[0] || "").split(";")[0]);
      }).on("error", reject);
    });
    await sweepPageSet(origin, cookie);

    await page.goto(url, { waitUntil: "load" });
    check(page.url() === origin + "/", "the token's URL leads to the index page without the token");
    check((await page.title()) === "データ設定", "the index page is shown");

    await Promise.all([page.waitForNavigation(), page.click('a[href="01hosyu_01m.html"]')]);
    const before = await fieldValue(page, "h001_2");
    check((await server.read("*0012#")) === "001=2-" + before + "c", "the field shows the image's value (" + before + ")");
    const changed = before === "123" ? "124" : "123";
    await page.$eval('input[name="h001_2"]', (e, v) => { e.value = v; }, changed);
    await Promise.all([page.waitForNavigation(), page.click("#send")]);
    check(new URL(page.url()).pathname === "/01hosyu_01m.html", "the post leads back to the page");
    check((await server.read("*0012#")) === "001=2-" + changed + "c", "the data image holds the posted value");
    await page.reload({ waitUntil: "load" });
    check((await fieldValue(page, "h001_2")) === changed, "the reloaded page shows the new value");

    // One page of every kind: plain lists, speed-dial rows, the phone book, key pages with a
    // row, a multima half, the row lists of the last categories.
    for (const target of ["02system_01m.html", "16tansyuku_02m.html?v=0&r=12", "17tel_01m.html", "17tel_05m.html",
      "18multima_01m.html", "18multima_02_2m.html", "19one_03m.html", "11other_03m.html?v=3&r=1",
      "11other_03m.html?v=12&r=105", "04gaisen_28m.html", "03gaisen_15m.html?v=2"]) {
      await page.goto(origin + "/" + target, { waitUntil: "load" });
      await page.waitForFunction(() => document.querySelector("#items tr") || document.getElementById("msg").textContent,
        { timeout: 20000 });
      const message = await page.$eval("#msg", (e) => e.textContent);
      const fields = await page.$$eval("#items input", (l) => l.length);
      check(message === "" && fields > 0, target + " lays out " + fields + " fields");
    }
    check(scriptErrors.length === 0, "no script error (" + scriptErrors.join("; ") + ")");

    const stranger = await browser.createBrowserContext();
    const other = await stranger.newPage();
    const refused = await other.goto(origin + "/hoshu.html");
    check(refused.status() === 403, "a browser without the cookie is refused");
    await stranger.close();
  } finally {
    await browser.close();
    server.child.stdin.end("QUIT\n");
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

const limit = setTimeout(() => {
  console.error("timed out");
  process.exit(1);
}, 150000);
main().then(
  () => {
    clearTimeout(limit);
    process.exit(0);
  },
  (e) => {
    console.error(e && e.stack ? e.stack : e);
    process.exit(1);
  });
