// Quindel browser runtime: draws the session's control tree, sends the
// waiter's taps and changes as numbered events, applies the answers, shows
// message and error boxes, and retries while the server cannot be reached.
// Every text from the server is put in the page as text, never as markup.
(function () {
  'use strict';

  const app = document.getElementById('q-app');
  const PAGE = app.dataset.page;
  const AJAX_TIMEOUT = Number(app.dataset.ajaxTimeout) || 180000;
  const ERROR_MESSAGE = app.dataset.errorMessage || '';
  const RETRY_MESSAGE = app.dataset.retryMessage || '';
  const TOO_LARGE_MESSAGE = 'O texto digitado é longo demais para enviar.';
  const BUSY_MESSAGE = 'Aguarde...';
  // An answer quicker than this shows no busy cover, so quick taps do not
  // make the page flicker.
  const BUSY_SHOWN_AFTER_MS = 300;

  const nodes = new Map(); // control id -> node {id, kind, name, el, box, props}
  const typed = new Map(); // control id -> value the waiter typed or chose since the last event
  let seq = 0;
  let busy = false;
  let ended = false;

  const root = element('div', 'q-root');
  const layers = element('div', 'q-layers');
  const busyMask = element('div', 'q-busy q-hidden');
  busyMask.dataset.role = 'busy';
  const busyBox = element('div', 'q-busy-box');
  const busyText = element('div', 'q-busy-text');
  busyText.textContent = BUSY_MESSAGE;
  busyBox.append(element('div', 'q-busy-spinner'), busyText);
  busyMask.append(busyBox);
  const connection = element('div', 'q-connection q-hidden');
  connection.dataset.role = 'connection-error';
  const connectionError = element('div', 'q-connection-error');
  connectionError.textContent = ERROR_MESSAGE;
  const connectionRetry = element('div', 'q-connection-retry');
  connectionRetry.textContent = RETRY_MESSAGE;
  connection.append(connectionError, connectionRetry);
  app.append(root, layers, busyMask, connection);

  function element(tag, className) {
    const el = document.createElement(tag);
    if (className) el.className = className;
    return el;
  }

  // ---- building controls ----

  const builders = {
    form: () => element('div', 'q-form'),
    panel: () => element('div', 'q-panel'),
    frame: () => element('div', 'q-frame'),
    label: () => element('div', 'q-label'),
    edit: (node) => {
      const el = element('input', 'q-edit');
      el.type = 'text';
      el.autocomplete = 'off';
      el.addEventListener('input', () => typed.set(node.id, el.value));
      // The phone keyboard's Go/Enter key taps the screen's confirm button.
      el.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || !node.props.enterClicks || event.isComposing) return;
        event.preventDefault();
        send('click', node.props.enterClicks);
      });
      return el;
    },
    // Text, not a browser number input, which would drop a typed comma: the
    // server reads what was typed.
    number: (node) => {
      const el = element('input', 'q-number');
      el.type = 'text';
      el.inputMode = 'decimal';
      el.autocomplete = 'off';
      el.addEventListener('input', () => typed.set(node.id, el.value));
      return el;
    },
    memo: (node) => {
      const el = element('textarea', 'q-memo');
      el.addEventListener('input', () => typed.set(node.id, el.value));
      return el;
    },
    select: (node) => {
      const el = element('select', 'q-select');
      el.addEventListener('change', () => {
        // The first option is the empty one: nothing chosen.
        typed.set(node.id, el.selectedIndex - 1);
        node.props.itemIndex = el.selectedIndex - 1;
        if (node.props.changeEvent) send('change', node.id);
      });
      return el;
    },
    list: () => element('ul', 'q-list'),
    button: () => {
      const el = element('button', 'q-button');
      el.type = 'button';
      el.append(element('span', 'q-icon'), element('span', 'q-caption'));
      return el;
    },
    image: () => {
      const el = element('div', 'q-image');
      const img = element('img');
      img.alt = '';
      img.draggable = false;
      el.append(img);
      return el;
    },
    grid: () => {
      const el = element('div', 'q-grid');
      el.append(element('table'));
      return el;
    },
    menu: () => {
      const el = element('div', 'q-menu');
      return el;
    },
    menuitem: () => element('div', 'q-menuitem'),
  };

  function create(op) {
    const node = { id: op.id, kind: op.kind, name: op.name, props: {} };
    const build = builders[op.kind] || builders.panel;
    node.el = build(node);
    node.el.dataset.name = op.name;
    node.el.dataset.kind = op.kind;
    node.el.addEventListener('click', (event) => onClick(node, event));
    nodes.set(op.id, node);
    const parent = nodes.get(op.parent);
    const container = parent ? parent.el : root;
    const before = container.children[op.index] || null;
    container.insertBefore(node.el, before);
    setProps(node, op.props);
  }

  function remove(id) {
    const node = nodes.get(id);
    if (!node) return;
    node.el.remove();
    nodes.delete(id);
    typed.delete(id);
  }

  // ---- properties ----

  function classes(node) {
    const p = node.props;
    const list = ['q-' + node.kind];
    if (p.visible === false) list.push('q-hidden');
    if (p.align && p.align !== 'none') list.push('q-align-' + p.align);
    if (p.uiStyle) list.push('q-ui-' + p.uiStyle);
    if (p.layout) list.push('q-layout-' + p.layout);
    if (p.side) list.push('q-side-' + p.side);
    if (p.clickable) list.push('q-clickable');
    if (p.stretch === false) list.push('q-proportional');
    if (node.kind === 'button' && p.iconClass) list.push('q-has-icon');
    if (p.styleClass) list.push(...p.styleClass.split(/\s+/).filter(Boolean));
    return list.join(' ');
  }

  function setProps(node, changed) {
    Object.assign(node.props, changed);
    const p = node.props;
    const el = node.el;
    el.className = classes(node);
    if ('style' in changed) el.style.cssText = p.style || '';
    switch (node.kind) {
      case 'label':
      case 'menuitem':
        if ('caption' in changed) el.textContent = p.caption;
        break;
      case 'button':
        if ('caption' in changed) el.querySelector('.q-caption').textContent = p.caption;
        if ('iconClass' in changed) el.querySelector('.q-icon').className = 'q-icon' + (p.iconClass ? ' q-icon-' + p.iconClass : '');
        break;
      case 'edit':
        if ('password' in changed) el.type = p.password ? 'password' : 'text';
        if ('enterClicks' in changed) el.enterKeyHint = p.enterClicks ? 'go' : '';
        if ('text' in changed) el.value = p.text;
        if ('inputMode' in changed) el.inputMode = p.inputMode;
        break;
      case 'memo':
        if ('text' in changed) el.value = p.text;
        break;
      case 'number':
        if ('text' in changed) el.value = p.text;
        break;
      case 'select':
        if ('items' in changed) {
          el.replaceChildren(new Option('', ''), ...p.items.map((text) => new Option(text, text)));
        }
        if ('items' in changed || 'itemIndex' in changed) el.selectedIndex = p.itemIndex + 1;
        break;
      case 'list':
        if ('items' in changed) {
          el.replaceChildren(...p.items.map((text, index) => {
            const li = element('li', 'q-list-item');
            li.textContent = text;
            li.dataset.index = String(index);
            return li;
          }));
        }
        if ('items' in changed || 'itemIndex' in changed) {
          Array.from(el.children).forEach((li, index) => li.classList.toggle('q-selected', index === p.itemIndex));
        }
        break;
      case 'image': {
        const img = el.querySelector('img');
        if ('picture' in changed) {
          if (p.picture) img.src = p.picture;
          else img.removeAttribute('src');
          img.classList.toggle('q-hidden', !p.picture);
        }
        break;
      }
      case 'grid':
        if ('columns' in changed || 'rows' in changed) drawGrid(node);
        break;
      default:
        break;
    }
  }

  function drawGrid(node) {
    const table = element('table');
    const head = element('thead');
    const headRow = element('tr');
    for (const column of node.props.columns || []) {
      const th = element('th');
      th.textContent = column.title;
      if (column.width) th.style.width = column.width + 'px';
      headRow.append(th);
    }
    head.append(headRow);
    const body = element('tbody');
    for (const row of node.props.rows || []) {
      const tr = element('tr');
      for (const cell of row) {
        const td = element('td');
        td.textContent = cell;
        tr.append(td);
      }
      body.append(tr);
    }
    table.append(head, body);
    node.el.replaceChildren(table);
  }

  // ---- events ----

  function onClick(node, event) {
    if (busy || ended) return;
    if (node.kind === 'list') {
      const li = event.target.closest('li');
      if (!li || !node.el.contains(li)) return;
      const index = Number(li.dataset.index);
      typed.set(node.id, index);
      setProps(node, { itemIndex: index });
      if (!node.props.clickable) return;
      event.stopPropagation();
      send('click', node.id);
      return;
    }
    if (!node.props.clickable) return;
    event.stopPropagation();
    send('click', node.id);
  }

  function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  function showConnectionError(on) {
    connection.classList.toggle('q-hidden', !on);
  }

  // Posts one event until an answer comes; a retry carries the same number,
  // so the server answers it from what it kept instead of running it again.
  async function post(body) {
    for (let attempt = 0; ; attempt++) {
      const abort = new AbortController();
      const timer = setTimeout(() => abort.abort(), AJAX_TIMEOUT);
      try {
        const response = await fetch('/quindel/event', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body,
          signal: abort.signal,
          credentials: 'same-origin',
          cache: 'no-store',
        });
        clearTimeout(timer);
        if (response.status === 409 || response.status === 400) return { restart: true };
        if (response.status === 413) {
          // Sending it again cannot help: the event is dropped (the server
          // never took its number) and the waiter is told.
          showConnectionError(false);
          seq -= 1;
          return { errors: [TOO_LARGE_MESSAGE] };
        }
        if (!response.ok) throw new Error('HTTP ' + response.status);
        const answer = await response.json();
        showConnectionError(false);
        return answer;
      } catch (error) {
        clearTimeout(timer);
        showConnectionError(true);
        await sleep(Math.min(500 * 2 ** attempt, 5000));
      }
    }
  }

  async function send(type, target, extra) {
    if (busy || ended) return;
    busy = true;
    busyMask.classList.remove('q-hidden');
    const slow = setTimeout(() => busyMask.classList.add('q-busy-slow'), BUSY_SHOWN_AFTER_MS);
    const values = {};
    for (const [id, value] of typed) values[id] = value;
    seq += 1;
    const body = JSON.stringify(Object.assign({ page: PAGE, seq, type, target, values }, extra || {}));
    try {
      const answer = await post(body);
      typed.clear();
      apply(answer);
    } finally {
      clearTimeout(slow);
      busy = false;
      busyMask.classList.remove('q-busy-slow');
      busyMask.classList.add('q-hidden');
    }
  }

  // ---- answers ----

  function apply(answer) {
    if (answer.restart) {
      ended = true;
      window.location.reload();
      return;
    }
    if (answer.reset) {
      nodes.clear();
      root.replaceChildren();
    }
    for (const op of answer.ops || []) {
      if (op.op === 'create') create(op);
      else if (op.op === 'set' && nodes.has(op.id)) setProps(nodes.get(op.id), op.props);
      else if (op.op === 'remove') remove(op.id);
    }
    if (answer.focus && nodes.has(answer.focus)) {
      const el = nodes.get(answer.focus).el;
      (el.querySelector('input, select, textarea, button') || el).focus();
    }
    for (const text of answer.errors || []) showBox('error', text, null);
    for (const message of answer.messages || []) {
      if (message.question) showQuestion(message.text, message.id);
      else showBox('message', message.text, message.id);
    }
    if (answer.ended) {
      ended = true;
      const mask = element('div', 'q-ended');
      mask.dataset.role = 'ended';
      mask.addEventListener('click', () => window.location.reload());
      layers.append(mask);
    }
  }

  // A message box is closed by an event, which lets the handler waiting on
  // it go on; an error box just goes away.
  function showBox(role, text, messageId) {
    const cover = element('div', 'q-box-cover');
    const box = element('div', 'q-box q-box-' + role);
    box.dataset.role = role;
    const textEl = element('div', 'q-box-text');
    textEl.textContent = text;
    const ok = element('button', 'q-button q-box-ok');
    ok.type = 'button';
    ok.textContent = 'OK';
    ok.dataset.role = role + '-ok';
    ok.addEventListener('click', () => {
      if (messageId !== null && (busy || ended)) return;
      cover.remove();
      if (messageId !== null) send('close', 0, { message: messageId });
    });
    box.append(textEl, ok);
    cover.append(box);
    layers.append(cover);
    ok.focus();
  }

  // A question box is closed by one of its two buttons; the close carries
  // the answer, which the handler waiting on it goes on with.
  function showQuestion(text, messageId) {
    const cover = element('div', 'q-box-cover');
    const box = element('div', 'q-box q-box-question');
    box.dataset.role = 'question';
    const textEl = element('div', 'q-box-text');
    textEl.textContent = text;
    const buttons = element('div', 'q-box-buttons');
    const button = (caption, role, answer) => {
      const el = element('button', 'q-button q-box-ok');
      el.type = 'button';
      el.textContent = caption;
      el.dataset.role = role;
      el.addEventListener('click', () => {
        if (busy || ended) return;
        cover.remove();
        send('close', 0, { message: messageId, answer });
      });
      return el;
    };
    const no = button('Não', 'question-no', false);
    buttons.append(button('Sim', 'question-yes', true), no);
    box.append(textEl, buttons);
    cover.append(box);
    layers.append(cover);
    no.focus();
  }

  send('init', 0);
})();
