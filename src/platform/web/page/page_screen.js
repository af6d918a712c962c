// The page's screen: the canvas the program's pictures are shown on, scaled by whole factors to
// fit the window, and the snapshot (the plot-mode picture as the program last presented it, the
// run's final picture included), which Save picture saves.
'use strict';

const gridlevsScreen = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  let palette = null;  // 16 colours, each as the four bytes of an RGBA pixel in one word
  let image = null;    // the canvas's picture (pictureOf) for its height
  let mode = 'text';   // what the canvas shows: text (640 x 400) or plot (640 x 480)

  function fitCanvas() {
    const room = Math.min((window.innerWidth - 32) / 640, (window.innerHeight - 150) / 480);
    const factor = Math.max(1, Math.floor(room));
    canvas.style.width = `${640 * factor}px`;
    canvas.style.height = `${canvas.height * factor}px`;
  }

  // The snapshot: the plot-mode picture as the program last presented it, the run's final
  // picture included. Its colour indices are kept as presented, and painted on a canvas of its
  // own only when it is shown or saved.
  let snapshot = null;

  // A canvas's picture as RGBA, and its words, which paint() writes.
  function pictureOf(targetContext, height) {
    const rgba = targetContext.createImageData(640, height);
    return { context: targetContext, image: rgba, words: new Uint32Array(rgba.data.buffer) };
  }

  // The canvases' pictures, made once the page waits for its first key (out of sight), so that
  // the first map spends no time on them: the screen's for either height, and the snapshot's.
  const screenPictures = new Map();
  function screenPicture(height) {
    if (!screenPictures.has(height)) screenPictures.set(height, pictureOf(context, height));
    return screenPictures.get(height);
  }
  let snapshotPicture = null;
  let spareIndices = null;
  function newSnapshot() {
    if (snapshotPicture === null) {
      const offscreen = document.createElement('canvas');
      offscreen.width = 640;
      offscreen.height = 480;
      snapshotPicture = pictureOf(offscreen.getContext('2d', { alpha: false }), 480);
    }
    const indices = spareIndices || new Uint8Array(640 * 480);
    spareIndices = null;
    // Black (colour 0) where nothing is presented, as a new canvas is: all of it painted first.
    return { picture: snapshotPicture, indices, first: 0, last: 480 };
  }
  // Also paints the snapshot's canvas (never shown as it is, and painted whole again before it
  // is) a few times from the program's memory, as the pictures come, so that the browser has
  // optimized the painting before the first map.
  function prepareCanvases(program) {
    screenPicture(480);
    if (snapshotPicture === null) newSnapshot();
    if (spareIndices === null) spareIndices = new Uint8Array(640 * 480);
    // Only before plot mode has shown its first picture (the snapshot's canvas is not yet
    // anyone's).
    if (snapshot !== null) return;
    const sample = program === null ? spareIndices : program.HEAPU8.subarray(0, 640 * 480);
    for (let i = 0; i < 3; ++i) paint(snapshotPicture, sample, 0, 480);
  }

  function paint(picture, pixels, first, last) {
    // The picture's words are written whole, in the byte order of the machine, as the
    // palette's words were made.
    const words = picture.words;
    for (let i = first * 640, end = last * 640; i < end; ++i) words[i] = palette[pixels[i] & 15];
    picture.context.putImageData(picture.image, 0, 0, 0, first, 640, last - first);
  }

  // The snapshot's canvas with the rows presented since it was last painted.
  function snapshotPainted() {
    if (snapshot.first < snapshot.last) {
      paint(snapshot.picture, snapshot.indices, snapshot.first, snapshot.last);
      snapshot.first = 480;
      snapshot.last = 0;
    }
    return snapshot.picture.context.canvas;
  }

  function showPicture(target, pixels, height, first, last) {
    if (target === 1) {
      if (snapshot === null) snapshot = newSnapshot();
      snapshot.indices.set(pixels.subarray(first * 640, last * 640), first * 640);
      snapshot.first = Math.min(snapshot.first, first);
      snapshot.last = Math.max(snapshot.last, last);
      return;
    }
    if (canvas.height !== height || image === null) {
      canvas.height = height;
      image = screenPicture(height);
      first = 0;
      last = height;
      mode = height === 480 ? 'plot' : 'text';
      fitCanvas();
    }
    paint(image, pixels, first, last);
  }

  // The run's final screen: the last picture of plot mode, as the snapshot holds it.
  function showFinalScreen() {
    if (snapshot === null) return;
    if (canvas.height !== 480) {
      canvas.height = 480;
      mode = 'plot';
      fitCanvas();
    }
    context.drawImage(snapshotPainted(), 0, 0);
  }

  // The palette, from the first program's module.
  function takePalette(module) {
    if (palette !== null) return;
    const at = module._gridlevs_page_palette();
    palette = new Uint32Array(16);
    const bytes = new Uint8Array(palette.buffer);
    for (let i = 0; i < 16; ++i) {
      bytes.set(module.HEAPU8.subarray(at + 3 * i, at + 3 * i + 3), 4 * i);
      bytes[4 * i + 3] = 255;
    }
  }

  // A new run: the canvas takes the next picture whole, and there is no snapshot yet.
  function reset() {
    image = null;
    snapshot = null;
  }

  return {
    canvas,
    fit: fitCanvas,
    takePalette,
    reset,
    prepare: prepareCanvases,
    showPicture,
    showFinalScreen,
    mode: () => mode,
    hasSnapshot: () => snapshot !== null,
    snapshotCanvas: snapshotPainted,
    // What Save picture saves: the snapshot once plot mode has shown one, else the screen.
    pictureCanvas: () => (snapshot === null ? canvas : snapshotPainted()),
  };
})();
