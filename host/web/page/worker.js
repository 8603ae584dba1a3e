// The page's worker, after the engine (the program in WebAssembly): runs
// the program on one file at a time and answers the page's requests for the
// graph at the size the page shows it. It keeps the last run until the next.
'use strict';

let engine = null;
let run = 0; // the last run in the engine; 0 when there is none

function copyIn(bytes) {
  const at = engine._malloc(Math.max(bytes.length, 1));
  if (at) engine.HEAPU8.set(bytes, at);
  return at;
}

function text(pointer) {
  return engine.UTF8ToString(pointer);
}

function runFile(handing, name, buffer, anyLineEnds) {
  if (run) engine._pageRunFree(run);
  run = 0;
  const nameBytes = new TextEncoder().encode(name);
  const namePointer = copyIn(nameBytes);
  const data = copyIn(new Uint8Array(buffer));
  // The run takes the file's bytes; the name it copies.
  if (namePointer && data) {
    run = engine._pageRunFile(namePointer, nameBytes.length, data, buffer.byteLength, anyLineEnds ? 1 : 0);
  } else if (data) {
    engine._free(data);
  }
  if (namePointer) engine._free(namePointer);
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
    hasPicture: engine._pageRunHasPicture(run) !== 0,
  });
}

function picture(request) {
  const at = run ? engine._pageRunPicture(run, request.width, request.height) : 0;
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
  if (request.kind === 'run') runFile(request.handing, request.name, request.bytes, request.anyLineEnds);
  else if (request.kind === 'picture') picture(request);
};

createPairplotEngine().then(
  (instance) => {
    engine = instance;
    postMessage({ kind: 'ready' });
  },
  (error) => postMessage({ kind: 'broken', why: String(error) }),
);
