// The page: hands the file the person picks or drops to the worker that
// runs the program, shows the graph while the program waits for its key,
// then the text screen the run ended with, the outcome, the exit status and
// the lines the program adds after a run. The state is on the body as
// data-state: starting, idle, running, graph, done, cancelled.
'use strict';

(() => {
  const element = (id) => document.getElementById(id);
  const pick = element('pick');
  const cancel = element('cancel');
  const save = element('save');
  const copy = element('copy');
  const progressBar = element('progress-bar');
  const progress = element('progress');
  const screen = element('screen');
  const graph = element('graph');
  const graphHint = element('graph-hint');
  const outcome = element('outcome');

  const outcomes = {
    complete: 'Complete: the graph was shown.',
    usage: 'The usage screen: the name holds a "?".',
    'usage-no-name': 'The usage screen: no file name was given.',
    'not-found': 'The not-found screen: no file of this name could be opened.',
    format: 'The format screen: the lines cannot all be drawn, or the data span no area.',
    'error-report': 'The standard error report.',
  };

  // What the page is doing now, and the file it is doing it with.
  const page = {
    worker: null,
    ready: false,
    waiting: null, // a file handed over before the worker was ready
    busy: false, // whether the worker is running a file
    name: '',
    result: null,
    handedAt: 0, // when the file was handed to the page (performance.now())
    handing: 0, // counts the files handed over, so that a Cancel drops one being read
    timings: [], // [name, milliseconds to the picture on the canvas] per run
    progressTimer: 0, // shows the progress bar once a file has taken a while
  };
  // A file read for longer than this shows a progress bar.
  const progressDelay = 500;
  // What pasted text is run as.
  const pastedName = 'PASTED.DAT';

  function sizeText(bytes) {
    if (bytes < 1000) return bytes + ' bytes';
    if (bytes < 1e6) return (bytes / 1e3).toFixed(1) + ' kB';
    return (bytes / 1e6).toFixed(1) + ' MB';
  }

  function setState(state) {
    document.body.dataset.state = state;
  }

  function startWorker() {
    const source = element('engine').textContent;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    const worker = new Worker(url);
    page.worker = worker;
    page.ready = false;
    worker.onmessage = (event) => {
      // A worker given up by a Cancel may have said something on its way out.
      if (worker !== page.worker) return;
      const message = event.data;
      if (message.kind === 'ready') {
        URL.revokeObjectURL(url);
        workerReady();
      } else if (message.kind === 'result') {
        runEnded(message);
      } else if (message.kind === 'picture') {
        pictureArrived(message);
      } else if (message.kind === 'progress') {
        progressed(message);
      } else if (message.kind === 'broken') {
        failed('The page could not start the program: ' + message.why);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (worker !== page.worker) return;
      failed('The page could not run the program: ' + (event.message || 'an error in its worker'));
    };
  }

  function workerReady() {
    page.ready = true;
    if (page.waiting) {
      const file = page.waiting;
      page.waiting = null;
      handFile(file);
    } else if (document.body.dataset.state === 'starting') {
      setState('idle');
    }
  }

  // Ends the worker (and whatever it is doing) and starts a fresh one.
  function restartWorker() {
    page.worker.terminate();
    page.busy = false;
    startWorker();
  }

  function handFile(file) {
    if (!file) return;
    const state = document.body.dataset.state;
    if (state === 'graph') endGraph();
    // A file handed over while another is read replaces it.
    if (page.busy) restartWorker();
    const handing = ++page.handing;
    page.handedAt = performance.now();
    page.name = file.name;
    page.result = null;
    save.disabled = true;
    copy.disabled = true;
    cancel.hidden = false;
    progress.textContent = (file.pasted ? 'Pasted text, read as ' : 'Reading ') +
      file.name + ' (' + sizeText(file.size) + ')…';
    startProgress(handing);
    setState('running');
    if (!page.ready) {
      page.waiting = file;
      return;
    }
    // The worker reads the file where it lies: only the browser's handle
    // of it goes over, never its bytes.
    const anyLineEnds = element('any-line-ends').checked;
    page.worker.postMessage({ kind: 'run', handing, name: file.name, file, anyLineEnds });
    page.busy = true;
  }

  // The bar shows how far the engine has read in each of its two passes;
  // it comes only when a file takes a while, and goes when the run's graph
  // or screen shows.
  function startProgress(handing) {
    stopProgress();
    progressBar.value = 0;
    page.progressTimer = setTimeout(() => {
      if (handing === page.handing && document.body.dataset.state === 'running') progressBar.hidden = false;
    }, progressDelay);
  }

  function stopProgress() {
    clearTimeout(page.progressTimer);
    progressBar.hidden = true;
  }

  function progressed(message) {
    if (message.handing !== page.handing || message.size === 0) return;
    // Each pass is half of the way.
    progressBar.value = (message.pass - 1 + message.done / message.size) / 2;
    const what = message.pass === 1 ? 'finding the extents' : 'drawing';
    progressBar.setAttribute('aria-label', `Pass ${message.pass} of 2, ${what}: ${page.name}`);
  }

  function runEnded(result) {
    page.busy = false;
    if (result.handing !== page.handing) return;
    stopProgress();
    if (result.failure === 'refused') {
      failed('The browser would not read ' + page.name + ' (' + result.why + '): it may have ' +
        'changed or gone since it was chosen, or it may not be readable. Choose it again.');
      return;
    }
    if (result.failure) {
      failed('The page could not have the memory it needs to draw ' + page.name + '.');
      return;
    }
    page.result = result;
    // The controls take the height they keep while the graph is shown, so
    // that the space measured for it is the space it gets.
    cancel.hidden = true;
    progress.textContent = '';
    if (result.hasPicture) requestPicture('show');
    else showScreen();
  }

  // The space the graph may take, in the display's own pixels: the width of
  // the page, the height below the controls, so that all of it is in view.
  // A page narrower than the graph at one CSS pixel a pixel (a phone's) is
  // filled across, whole factor or not (fill); a wider one shows it at the
  // largest whole factor that fits, or reduced.
  function graphSpace() {
    const ratio = window.devicePixelRatio || 1;
    const top = element('display').getBoundingClientRect().top;
    const width = document.documentElement.clientWidth - 32;
    const height = window.innerHeight - top - 40;
    return {
      width: Math.max(4, Math.floor(width * ratio)),
      height: Math.max(3, Math.floor(height * ratio)),
      fill: width < 640,
    };
  }

  function requestPicture(purpose) {
    const space = purpose === 'show' ? graphSpace() : { width: 640, height: 480, fill: false };
    page.worker.postMessage({ kind: 'picture', purpose, ...space });
  }

  function pictureArrived(message) {
    if (message.failure) {
      if (message.purpose === 'show') showScreen();
      return;
    }
    const pixels = new ImageData(new Uint8ClampedArray(message.rgba.buffer), message.width);
    if (message.purpose === 'save') {
      savePicture(pixels);
      return;
    }
    if (message.purpose === 'copy') {
      copyPicture(pixels);
      return;
    }
    // A picture asked for before the graph was ended comes too late.
    const state = document.body.dataset.state;
    if (state === 'running' || state === 'graph') showGraph(pixels, message);
  }

  function showGraph(pixels, message) {
    const ratio = window.devicePixelRatio || 1;
    graph.width = message.width;
    graph.height = message.height;
    graph.getContext('2d').putImageData(pixels, 0, 0);
    graph.style.width = message.shownWidth / ratio + 'px';
    graph.style.height = message.shownHeight / ratio + 'px';
    graph.setAttribute('aria-label', 'The graph of ' + page.name + '. Press any key or click to end it.');
    // The picture can be saved or copied while it is shown, by pointer: a
    // key ends the graph, as it ends the program's wait.
    save.disabled = false;
    copy.disabled = false;
    if (document.body.dataset.state !== 'graph') {
      screen.hidden = true;
      outcome.hidden = true;
      graph.hidden = false;
      graphHint.hidden = false;
      cancel.hidden = true;
      progress.textContent = '';
      page.timings.push([page.name, performance.now() - page.handedAt]);
      setState('graph');
      graph.focus();
    }
  }

  function endGraph() {
    graph.hidden = true;
    graphHint.hidden = true;
    showScreen();
  }

  function showScreen() {
    const result = page.result;
    screen.textContent = result.screen;
    screen.hidden = false;
    element('outcome-text').textContent = outcomes[result.outcome] || result.outcome;
    element('exit-status').textContent = String(result.status);
    element('notes').textContent = result.notes;
    outcome.hidden = false;
    cancel.hidden = true;
    progress.textContent = '';
    save.disabled = !result.hasPicture;
    copy.disabled = !result.hasPicture;
    document.body.dataset.outcome = result.outcome;
    runOver();
  }

  function runOver() {
    document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    setState('done');
  }

  // No run to show: the last run's screen and lines go, so that nothing on
  // the page seems to belong to this file.
  function failed(why) {
    stopProgress();
    screen.textContent = '';
    element('notes').textContent = '';
    screen.hidden = false;
    graph.hidden = true;
    graphHint.hidden = true;
    cancel.hidden = true;
    outcome.hidden = true;
    progress.textContent = why;
    document.body.dataset.outcome = 'failure';
    runOver();
  }

  // A long file can be given up: the worker is ended at once and a new one
  // started for the next file.
  function cancelRun() {
    if (document.body.dataset.state !== 'running') return;
    restartWorker();
    page.waiting = null;
    page.handing += 1;
    stopProgress();
    cancel.hidden = true;
    progress.textContent = 'Cancelled: ' + page.name + ' was not read to its end.';
    setState('cancelled');
    element('choose').focus();
  }

  function pictureBlob(pixels, then) {
    const canvas = document.createElement('canvas');
    canvas.width = pixels.width;
    canvas.height = pixels.height;
    canvas.getContext('2d').putImageData(pixels, 0, 0);
    canvas.toBlob(then, 'image/png');
  }

  // The snapshot's PNG on the clipboard, beside Save PNG.
  function copyPicture(pixels) {
    if (!navigator.clipboard || typeof ClipboardItem !== 'function') {
      progress.textContent = 'This browser cannot put a picture on the clipboard: use Save PNG.';
      return;
    }
    const item = new ClipboardItem({ 'image/png': new Promise((resolve) => pictureBlob(pixels, resolve)) });
    navigator.clipboard.write([item]).then(
      () => {
        progress.textContent = 'The picture of ' + page.name + ' is on the clipboard.';
      },
      () => {
        progress.textContent = 'The browser did not let the page use the clipboard: use Save PNG.';
      },
    );
  }

  // Text pasted onto the page runs as a file of its own, under pastedName.
  function handText(text) {
    const file = new File([text], pastedName, { type: 'text/plain' });
    file.pasted = true;
    handFile(file);
  }

  function pasteFromButton() {
    if (!navigator.clipboard || typeof navigator.clipboard.readText !== 'function') {
      progress.textContent = 'Press Ctrl+V to paste the data.';
      return;
    }
    navigator.clipboard.readText().then(
      (text) => {
        if (text) handText(text);
        else progress.textContent = 'The clipboard holds no text.';
      },
      () => {
        progress.textContent = 'The browser did not let the page read the clipboard: press Ctrl+V instead.';
      },
    );
  }

  function savePicture(pixels) {
    pictureBlob(pixels, (blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = page.name.replace(/\.[^.]*$/, '') + '.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    });
  }

  pick.addEventListener('change', () => {
    const file = pick.files[0];
    // The same file can be picked again.
    pick.value = '';
    handFile(file);
  });
  element('choose').addEventListener('click', () => pick.click());
  cancel.addEventListener('click', cancelRun);
  save.addEventListener('click', () => {
    if (page.result && page.result.hasPicture) requestPicture('save');
  });
  copy.addEventListener('click', () => {
    if (page.result && page.result.hasPicture) requestPicture('copy');
  });
  element('paste').addEventListener('click', pasteFromButton);
  document.addEventListener('paste', (event) => {
    const data = event.clipboardData;
    if (!data) return;
    event.preventDefault();
    if (data.files && data.files.length > 0) handFile(data.files[0]);
    else if (data.getData('text/plain')) handText(data.getData('text/plain'));
  });
  graph.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    endGraph();
  });
  document.addEventListener('keydown', (event) => {
    const state = document.body.dataset.state;
    if (state === 'graph') {
      // Any key ends the graph, as it does the program's wait.
      event.preventDefault();
      endGraph();
      save.focus();
    } else if (state === 'running' && event.key === 'Escape') {
      cancelRun();
    }
  });
  window.addEventListener('resize', () => {
    if (document.body.dataset.state === 'graph') requestPicture('show');
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    handFile(event.dataTransfer.files[0]);
  });

  // For the page's tests and benchmarks: how long each file took to show,
  // and the last run's lines as the program words them.
  window.pairplotTimings = page.timings;
  window.pairplotProgramNotes = () => (page.result ? page.result.programNotes : null);
  startWorker();
})();
