// worker.html's worker: the context, and one clear a frame; each frame's
// time (ms since 1970, the clock the page shares) goes to the page.
self.onmessage = function (e) {
  var canvas = e.data.canvas;
  var gl = canvas.getContext("webgl2");
  if (!gl) return;
  function frame() {
    if (canvas.width !== e.data.width || canvas.height !== e.data.height) {
      canvas.width = e.data.width;
      canvas.height = e.data.height;
    }
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.clearColor(0.106, 0.122, 0.227, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    self.postMessage(performance.timeOrigin + performance.now());
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
};
