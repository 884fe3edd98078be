# Writes OUT: function qdWorker() { MODULE INFLATE WORKER }
file(READ ${MODULE} module_text)
file(READ ${INFLATE} inflate_text)
file(READ ${WORKER} worker_text)
file(WRITE ${OUT} "// The decoding worker, made into a worker by the page.\nfunction qdWorker() {\n${module_text}\n${inflate_text}\n${worker_text}\n}\n")
