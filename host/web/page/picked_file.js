// The engine's one import from its worker (app/page_entry.hpp,
// pagePickedFileRead): a read of the picked file, which the worker serves
// from the browser's file where it lies (worker.js, readPickedFile).
mergeInto(LibraryManager.library, {
  pagePickedFileRead: function (picked, offset, into, length) {
    return Module['readPickedFile'](picked, offset, into >>> 0, length >>> 0);
  },
});
