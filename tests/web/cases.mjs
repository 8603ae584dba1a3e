// The files the page is checked with: a fixed, seeded mix that reaches every
// outcome of a run (the graph, "Error in data", the format screen, the
// standard error report of each kind a page can meet, the not-found and
// usage screens) and the hints after a run, under names as a person might
// give them. Each case is { name, bytes }, and lineEnds: 'any' for a case
// read with a lone line feed ending a line too (PAIRPLOT_LINE_ENDS=any, the
// page's checkbox).

// A small seeded generator, so that every run checks the same files.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    below: (n) => Math.floor(next() * n),
    pick: (list) => list[Math.floor(next() * list.length)],
  };
}

const bytesOf = (text) => Buffer.from(text, 'latin1');

// A number in one of the forms the program reads.
function numberText(random, value) {
  switch (random.below(8)) {
    case 0:
      return String(Math.round(value));
    case 1:
      return value.toExponential(random.below(6)).toUpperCase();
    case 2:
      return (value >= 0 ? '+' : '') + value.toFixed(random.below(5));
    case 3:
      return '&H' + (Math.abs(Math.round(value)) & 0x7fff).toString(16).toUpperCase();
    case 4:
      return '&O' + (Math.abs(Math.round(value)) & 0x7fff).toString(8);
    case 5:
      return '&B' + (Math.abs(Math.round(value)) & 0xff).toString(2);
    case 6:
      return value.toPrecision(1 + random.below(9));
    default:
      return String(value);
  }
}

function pairLine(random, x, y) {
  const separator = random.pick([',', ' ', '\t', ', ', ' ,', '  ']);
  const lead = random.pick(['', '', ' ', '\t']);
  return lead + numberText(random, x) + separator + numberText(random, y);
}

function series(random, lines, { junk = 0, lineEnd = '\r\n' } = {}) {
  const out = [];
  let x = random.next() * 100 - 50;
  const step = 0.01 + random.next() * 20;
  const scale = 10 ** (random.below(7) - 3);
  for (let i = 0; i < lines; i++) {
    x += step * (0.5 + random.next());
    out.push(pairLine(random, x, (Math.sin(x / 7) + random.next() * 0.2) * scale));
    if (junk > 0 && random.next() < junk) {
      out.push(random.pick(['abc', '', '1', 'x,y', '--', '12 apples', ';', '1,']));
    }
  }
  return out.join(lineEnd) + (random.next() < 0.8 ? lineEnd : '');
}

const plainNames = ['data.dat', 'RUN1.DAT', 'Mixed Case.txt', 'readings 2024.csv', 'données.dat',
  'a.b.c', 'x', 'trailing blank.dat ', 'UPPER.TXT', 'ümlaut-Ö.dat'];

export function generatedCases() {
  const random = generator(27);
  const cases = [];
  const add = (name, bytes) => cases.push({ name, bytes });
  const name = (i) => plainNames[i % plainNames.length];
  const length = () => 2 + random.below(300);

  for (let i = 0; i < 80; i++) add(name(i), bytesOf(series(random, length(), { lineEnd: random.pick(['\r\n', '\r']) })));
  for (let i = 0; i < 40; i++) add(name(i + 3), bytesOf(series(random, length(), { junk: 0.1 })));
  // No area: every x, or every y, the same; one pair; no pair at all.
  for (let i = 0; i < 8; i++) add('flat' + i + '.dat', bytesOf(Array.from({ length: 3 + i }, (_, j) => `5,${j}`).join('\r\n')));
  for (let i = 0; i < 6; i++) add('level' + i + '.dat', bytesOf(Array.from({ length: 3 + i }, (_, j) => `${j} -2.5`).join('\r\n')));
  for (let i = 0; i < 3; i++) add('one' + i + '.dat', bytesOf(`${i},${i * 2}\r\n`));
  for (let i = 0; i < 3; i++) add('words' + i + '.txt', bytesOf('no numbers\r\nhere at all\r\n'.repeat(i + 1)));
  add('empty.dat', Buffer.alloc(0));
  // Lines too long for the program (2030 bytes) in the first pass, and
  // numbers beyond a single.
  for (let i = 0; i < 8; i++) add('long' + i + '.dat', bytesOf(series(random, 5) + '\r\n' + '1'.repeat(2031 + i * 300) + ',2\r\n'));
  for (let i = 0; i < 8; i++) add('huge' + i + '.dat', bytesOf(series(random, 4) + `\r\n1E${39 + i * 30},2\r\n3,4\r\n`));
  for (let i = 0; i < 4; i++) add('tiny' + i + '.dat', bytesOf(`1E-${46 + i * 20},2\r\n3,4\r\n5,1\r\n`));
  // Data spanning so small a range that scaling it to the screen overflows:
  // the program draws what the arithmetic left and says so after the run.
  add('overflow.dat', bytesOf('1e-38 1e-38\r\n1.1e-38 1.1e-38\r\n'));
  // Device names the program knows: the keyboard, ports, devices it cannot read.
  for (const device of ['KYBD:', 'kybd:x.dat', 'COM1:', 'com3:data', 'NULL:', 'LPT1:x', 'SCRN:', 'CONS:in']) {
    add(device, bytesOf('1,2\r\n3,4\r\n'));
  }
  // Names that open no file: a leading blank, a wildcard, a directory.
  for (const missing of [' lead.dat', '  two.dat', 'star*.dat', '*.dat', 'sub\\x.dat', '.\\dot.dat', '\\root.dat', 'end\\']) {
    add(missing, bytesOf('1,2\r\n3,4\r\n'));
  }
  // A "?" asks for the usage screen.
  for (const asking of ['what?.dat', '?', 'a?b']) add(asking, bytesOf('1,2\r\n'));
  // Files written other ways: LF line ends, a byte-order mark, UTF-16, a
  // Ctrl-Z in the middle, a CR LF split, random bytes.
  for (let i = 0; i < 5; i++) add('unix' + i + '.dat', bytesOf(series(random, 3 + i * 40, { lineEnd: '\n' })));
  for (let i = 0; i < 4; i++) add('bom' + i + '.csv', Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), bytesOf(series(random, 10 + i))]));
  for (let i = 0; i < 3; i++) add('wide' + i + '.txt', Buffer.from('\ufeff' + series(random, 6 + i), 'utf16le'));
  for (let i = 0; i < 5; i++) add('ctrlz' + i + '.dat', bytesOf(series(random, 20) + '\x1a' + series(random, 5)));
  // Read with a line feed alone ending a line too.
  const any = (name, text) => cases.push({ name, bytes: bytesOf(text), lineEnds: 'any' });
  for (let i = 0; i < 6; i++) any('lf' + i + '.dat', series(random, 3 + i * 30, { lineEnd: '\n' }));
  for (let i = 0; i < 4; i++) any('crlf' + i + '.dat', series(random, 5 + i * 20));
  for (let i = 0; i < 2; i++) any('cr' + i + '.dat', series(random, 8 + i, { lineEnd: '\r' }));
  for (let i = 0; i < 2; i++) any('mixed' + i + '.dat', series(random, 10, { lineEnd: '\n' }) + '\r\n' + series(random, 10, { lineEnd: '\r' }));
  for (let i = 0; i < 2; i++) any('lfjunk' + i + '.dat', series(random, 40, { junk: 0.2, lineEnd: '\n' }));
  for (let i = 0; i < 10; i++) {
    const noise = Buffer.alloc(50 + random.below(3000));
    for (let j = 0; j < noise.length; j++) noise[j] = random.below(256);
    add('noise' + i + '.bin', noise);
  }
  return cases;
}
