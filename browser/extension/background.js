'use strict';
// The Bidlark extension: lists the open tabs for the Bidlark program and starts
// its capture from the toolbar button or the keyboard command. It talks only to
// Bidlark's native-messaging host, which relays to the running program.
// One source for Chromium-family browsers (a service worker) and Firefox (a
// background page).

const api = globalThis.browser ?? globalThis.chrome;
const HOST = 'com.bidlark.browser_host';
const PROTOCOL = 1;
// A message the host takes is at most 1 MiB; a page that would be larger is
// sent with its title and address only.
const LONGEST_MESSAGE = 1024 * 1024 - 1024;
const RETRY_MS = 30000;

let port = null;
let retryTimer = null;

function browserName() {
    const agent = navigator.userAgent;
    if (agent.includes('Firefox/')) return 'Firefox';
    if (agent.includes('Edg/')) return 'Edge';
    if (navigator.brave) return 'Brave';
    return 'Chromium';
}

function showState(error) {
    const action = api.action ?? api.browserAction;
    action.setBadgeText({text: error ? '!' : ''});
    action.setTitle({title: error ? 'Bidlark: ' + error : 'Capture the auction pages in Bidlark'});
}

function connect() {
    if (port) return port;
    clearTimeout(retryTimer);
    port = api.runtime.connectNative(HOST);
    port.onMessage.addListener(onHostMessage);
    port.onDisconnect.addListener(() => {
        const why = api.runtime.lastError?.message ?? port?.error?.message ?? 'the Bidlark host ended';
        port = null;
        showState(why);
        retryTimer = setTimeout(connect, RETRY_MS);
    });
    port.postMessage({type: 'hello', protocol: PROTOCOL, browser: browserName()});
    return port;
}

function send(message) {
    connect().postMessage(message);
}

// What is read inside a page of the auction site or of this computer: the
// same values the program reads over DevTools.
function readPage() {
    return {
        title: document.title,
        url: document.URL,
        links: Array.from(document.getElementsByTagName('a'), a => a.href),
        hasTd: document.getElementsByTagName('td').length > 0,
    };
}

// Whether the extension may read inside a page at url: an http(s) address
// of the auction site or of this computer, as the manifest's host access says.
async function mayRead(url) {
    let address;
    try {
        address = new URL(url);
    } catch (error) {
        return false;
    }
    if (address.protocol !== 'http:' && address.protocol !== 'https:') return false;
    try {
        return await api.permissions.contains({origins: [`${address.protocol}//${address.hostname}/*`]});
    } catch (error) {
        return false;
    }
}

async function describeTab(tab) {
    const page = {title: tab.title ?? '', url: tab.url ?? '', links: [], hasTableCell: false};
    if (!(await mayRead(page.url))) {
        return page; // another site: its title and address only
    }
    try {
        const [frame] = await api.scripting.executeScript({target: {tabId: tab.id}, func: readPage});
        const read = frame?.result;
        if (read && typeof read.title === 'string' && typeof read.url === 'string' && Array.isArray(read.links)) {
            // An SVG "a" has no string address; it stays in place as an empty one.
            page.title = read.title;
            page.url = read.url;
            page.links = read.links.map(link => (typeof link === 'string' ? link : ''));
            page.hasTableCell = read.hasTd === true;
        }
    } catch (error) {
        // A page that cannot be scripted (still loading, an error page) is listed without its contents.
    }
    return page;
}

// The answer goes to the host that asked, on the port it asked on.
async function listPages(asker, id) {
    const send = message => asker.postMessage(message);
    let count = 0;
    try {
        const windows = await api.windows.getAll({populate: true, windowTypes: ['normal']});
        for (const window of windows) {
            for (const tab of window.tabs ?? []) {
                const page = await describeTab(tab);
                let message = {type: 'page', id, ...page};
                if (JSON.stringify(message).length > LONGEST_MESSAGE) {
                    message = {type: 'page', id, title: page.title.slice(0, 4096), url: page.url.slice(0, 65536),
                               links: [], hasTableCell: false};
                }
                send(message);
                ++count;
            }
        }
    } finally {
        send({type: 'end', id, count});
    }
}

function capture() {
    send({type: 'capture'});
}

function onHostMessage(message) {
    switch (message?.type) {
    case 'ready':
        showState(null);
        break;
    case 'list':
        listPages(port, message.id).catch(() => {}); // a host that went away gets nothing
        break;
    case 'captured':
        showState(null);
        break;
    case 'press': // tests: the same path the button and the command take
        capture();
        break;
    case 'error':
        showState(message.error);
        break;
    }
}

(api.action ?? api.browserAction).onClicked.addListener(capture);
api.commands.onCommand.addListener(command => {
    if (command === 'capture') capture();
});
api.runtime.onStartup.addListener(connect);
api.runtime.onInstalled.addListener(connect);
connect();
