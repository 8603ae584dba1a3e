// The page's worker, after the engine (the program in WebAssembly): runs
// the program on one file at a time and answers the page's requests for the
// graph at the size the page shows it. It keeps the last run until the next.
// The file is never copied whole: the engine reads it a block at a time,
// each block a slice of the browser's file, so the worker's memory stays the
// same whatever the file's size.
//
// Where the browser lets WebAssembly wait for a promise (WebAssembly.Suspending
// and WebAssembly.promising), the blocks are read by a second worker of this
// one's, a block or two ahead of the engine, so that reading and drawing go
// on side by side; the engine waits only for a block not yet there. Elsewhere
// each block is read here when the engine asks for it (FileReaderSync).
'use strict';

let engine = null;
let run = 0; // the last run in the engine; 0 when there is none
let engineExports = null; // what the engine's WebAssembly module exports
let runEntry = null; // the engine's pageRunFile; a promise's where the engine can wait
const reader = new FileReaderSync();
const canWait = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
const blocksAhead = 4;

// The reader: reads the blocks asked for, in order, and sends each back
// (its buffer handed over, not copied), or that the browser refused it; the
// buffers come back once their bytes are in the engine, and are read into
// again. It reads the file as one stream from the first block asked for on,
// into those buffers where the browser lets a stream fill a buffer of the
// reader's own, and a new stream only where a block is asked for out of
// order (a pass's start). A buffer or a slice of the file made for each
// block would leave the browser holding hundreds of megabytes of them over
// a large file until they were collected.
function readerMain() {
  let file = null;
  let stream = null; // { reader, own: whether it fills our buffers, position, left }
  let queue = Promise.resolve();
  const spare = []; // buffers back from the engine

  function openStream(offset) {
    if (stream) stream.reader.cancel().catch(() => {});
    const source = file.slice(offset).stream();
    try {
      stream = { reader: source.getReader({ mode: 'byob' }), own: true, position: offset, left: null };
    } catch {
      stream = { reader: source.getReader(), own: false, position: offset, left: null };
    }
  }

  // The next `wanted` bytes of the stream into `buffer`: the buffer (a
  // stream that fills it hands it back anew) and the count read.
  async function fill(buffer, wanted) {
    let filled = 0;
    while (filled < wanted) {
      if (stream.own) {
        const { done, value } = await stream.reader.read(new Uint8Array(buffer, filled, wanted - filled));
        if (value) buffer = value.buffer;
        if (done) break;
        filled += value.byteLength;
        continue;
      }
      let chunk = stream.left;
      stream.left = null;
      if (!chunk) {
        const { done, value } = await stream.reader.read();
        if (done) break;
        chunk = value;
      }
      const take = Math.min(chunk.length, wanted - filled);
      new Uint8Array(buffer, filled, take).set(chunk.subarray(0, take));
      filled += take;
      if (take < chunk.length) stream.left = chunk.subarray(take);
    }
    return { buffer, filled };
  }

  async function readBlock(offset, length) {
    if (!stream || stream.position !== offset) openStream(offset);
    const spareBuffer = spare.pop();
    const buffer = spareBuffer && spareBuffer.byteLength === length ? spareBuffer : new ArrayBuffer(length);
    const read = await fill(buffer, Math.max(0, Math.min(length, file.size - offset)));
    stream.position = offset + read.filled;
    return read;
  }

  onmessage = (event) => {
    const request = event.data;
    if (request.spare) {
      spare.push(request.spare);
      return;
    }
    if (request.file) {
      file = request.file;
      if (stream) stream.reader.cancel().catch(() => {});
      stream = null;
      return;
    }
    const { offset, length } = request;
    queue = queue.then(() =>
      readBlock(offset, length).then(
        ({ buffer, filled }) => postMessage({ offset, bytes: buffer, count: filled }, [buffer]),
        () => {
          stream = null;
          postMessage({ offset, refused: true });
        },
      ),
    );
  };
}

// What the run reads now: the file, and how far each pass has come, which
// the page shows as progress.
const reading = {
  file: null,
  handing: 0,
  pass: 0, // each pass reads from the file's first byte
  sentAt: 0,
  // With a reader: the blocks asked of it, by offset, each a promise of
  // { bytes } or { refused }, and their length.
  reader: null,
  asked: new Map(),
  length: 0,
};
const progressInterval = 100; // milliseconds between progress messages

function copyIn(bytes) {
  const at = engine._malloc(Math.max(bytes.length, 1));
  if (at) engine.HEAPU8.set(bytes, at);
  return at;
}

function text(pointer) {
  return engine.UTF8ToString(pointer);
}

function tellProgress(offset, read) {
  if (offset === 0) reading.pass += 1;
  const now = performance.now();
  if (now - reading.sentAt < progressInterval) return;
  reading.sentAt = now;
  postMessage({
    kind: 'progress',
    handing: reading.handing,
    pass: Math.min(reading.pass, 2),
    done: Math.min(offset + read, reading.file.size),
    size: reading.file.size,
  });
}

function handOver(offset, into, bytes) {
  engine.HEAPU8.set(bytes, into);
  tellProgress(offset, bytes.length);
  return bytes.length;
}

// The engine's read of the picked file: `length` bytes from `offset` into
// its memory at `into`; the count read, or -1 when the browser refuses.
function readPickedFile(picked, offset, into, length) {
  let bytes;
  try {
    bytes = new Uint8Array(reader.readAsArrayBuffer(reading.file.slice(offset, offset + length)));
  } catch {
    return -1;
  }
  return handOver(offset, into, bytes);
}

function startReader() {
  const source = '(' + readerMain.toString() + ')();';
  const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  const worker = new Worker(url);
  URL.revokeObjectURL(url);
  const waiting = new Map(); // offset -> the resolve of its promise
  worker.onmessage = (event) => {
    const resolve = waiting.get(event.data.offset);
    waiting.delete(event.data.offset);
    if (resolve) resolve(event.data);
  };
  // A reader that fails leaves the blocks to be read here.
  worker.onerror = (event) => {
    event.preventDefault();
    reading.reader = null;
    for (const resolve of waiting.values()) resolve({ readHere: true });
    waiting.clear();
  };
  return {
    use(file) {
      worker.postMessage({ file });
    },
    ask(offset, length) {
      const block = new Promise((resolve) => waiting.set(offset, resolve));
      worker.postMessage({ offset, length });
      return block;
    },
    giveBack(buffer) {
      worker.postMessage({ spare: buffer }, [buffer]);
    },
  };
}

// Asks the reader for the block at `offset`, unless it has been asked.
function askReader(offset, length) {
  if (offset >= reading.file.size || reading.asked.has(offset)) return;
  reading.asked.set(offset, reading.reader.ask(offset, length));
}

// The engine's read where it can wait: the block from the reader, asked
// for ahead where the engine read in order, and the next ones asked for.
async function readPickedFileAhead(picked, offset, into, length) {
  if (!reading.reader) return readPickedFile(picked, offset, into, length);
  if (length !== reading.length) {
    reading.asked.clear();
    reading.length = length;
  }
  askReader(offset, length);
  const block = reading.asked.get(offset);
  for (let ahead = 1; ahead <= blocksAhead; ahead++) askReader(offset + ahead * length, length);
  // The first pass's end: the second starts from the first byte.
  if (reading.pass === 1 && offset + length >= reading.file.size) askReader(0, length);
  const answer = block ? await block : { bytes: new ArrayBuffer(0), count: 0 };
  reading.asked.delete(offset);
  if (answer.readHere) return readPickedFile(picked, offset, into, length);
  if (answer.refused) return -1;
  const count = handOver(offset, into, new Uint8Array(answer.bytes, 0, answer.count));
  if (answer.bytes.byteLength > 0 && reading.reader) reading.reader.giveBack(answer.bytes);
  return count;
}

// The engine, from its WebAssembly in this script: instantiated here, so
// that nothing is fetched, not even from a data: address; where it can
// wait, its read of the picked file may give a promise.
function startEngine() {
  const text = atob(engineWasmBase64);
  const wasm = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) wasm[i] = text.charCodeAt(i);
  return createPairplotEngine({
    readPickedFile: canWait ? readPickedFileAhead : readPickedFile,
    instantiateWasm(imports, receive) {
      if (canWait) {
        imports.env.pagePickedFileRead = new WebAssembly.Suspending(imports.env.pagePickedFileRead);
      }
      WebAssembly.instantiate(wasm, imports).then(
        (result) => {
          // The module's own exports, for WebAssembly.promising, which takes
          // an export of the module itself, not Emscripten's wrapper of it
          // (and Emscripten's name for them changed from asm to wasmExports).
          engineExports = result.instance.exports;
          receive(result.instance);
        },
        (error) => postMessage({ kind: 'broken', why: String(error) }),
      );
      return {};
    },
  });
}

// Whether the browser reads the file at all: a file it refuses is not run.
function refusal(file) {
  try {
    reader.readAsArrayBuffer(file.slice(0, 1));
    return null;
  } catch (error) {
    return error.name || String(error);
  }
}

// `file` is the browser's file, or any Blob (pasted text), under `name`.
async function runFile(handing, name, file, anyLineEnds) {
  if (run) engine._pageRunFree(run);
  run = 0;
  const refused = refusal(file);
  if (refused) {
    postMessage({ kind: 'result', handing, failure: 'refused', why: refused });
    return;
  }
  Object.assign(reading, { file, handing, pass: 0, sentAt: performance.now() });
  reading.asked.clear();
  if (canWait) {
    // Without a worker of its own to read ahead (one the browser would not
    // start), each block is read when it is asked for.
    if (!reading.reader) {
      try {
        reading.reader = startReader();
      } catch {
        reading.reader = null;
      }
    }
    if (reading.reader) reading.reader.use(file);
  }
  const nameBytes = new TextEncoder().encode(name);
  const namePointer = copyIn(nameBytes);
  if (namePointer) {
    run = await runEntry(namePointer, nameBytes.length, 1, anyLineEnds ? 1 : 0);
    engine._free(namePointer);
  }
  reading.file = null;
  reading.asked.clear();
  if (!run) {
    postMessage({ kind: 'result', handing, failure: 'memory' });
    return;
  }
  postMessage({
    kind: 'result',
    handing,
    status: engine._pageRunStatus(run),
    outcome: text(engine._pageRunOutcome(run)),
    screen: text(engine._pageRunScreen(run)),
    notes: text(engine._pageRunNotes(run)),
    programNotes: text(engine._pageRunProgramNotes(run)),
    hasPicture: engine._pageRunHasPicture(run) !== 0,
  });
}

function picture(request) {
  const at = run ? engine._pageRunPicture(run, request.width, request.height, request.fill ? 1 : 0) : 0;
  if (!at) {
    postMessage({ kind: 'picture', purpose: request.purpose, failure: true });
    return;
  }
  const width = engine._pageRunDrawnWidth(run);
  const height = engine._pageRunDrawnHeight(run);
  const rgba = engine.HEAPU8.slice(at, at + width * height * 4);
  postMessage(
    {
      kind: 'picture',
      purpose: request.purpose,
      width,
      height,
      shownWidth: engine._pageRunShownWidth(run),
      shownHeight: engine._pageRunShownHeight(run),
      rgba,
    },
    [rgba.buffer],
  );
}

onmessage = (event) => {
  const request = event.data;
  if (request.kind === 'run') {
    // A failure in the run reaches the page as an error of this worker, as
    // it would were the run not waited for.
    runFile(request.handing, request.name, request.file, request.anyLineEnds).catch((error) => {
      setTimeout(() => {
        throw error;
      });
    });
  }
  else if (request.kind === 'picture') picture(request);
};

startEngine().then(
  (instance) => {
    engine = instance;
    runEntry = canWait ? WebAssembly.promising(engineExports.pageRunFile) : engine._pageRunFile;
    postMessage({ kind: 'ready' });
  },
  (error) => postMessage({ kind: 'broken', why: String(error) }),
);
