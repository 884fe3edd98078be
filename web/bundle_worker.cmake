# Writes OUT: function qdWorker() { MODULE WORKER }
file(READ ${MODULE} module_text)
file(READ ${WORKER} worker_text)
file(WRITE ${OUT} "// The decoding worker, made into a worker by the page.\nfunction qdWorker() {\n${module_text}\n${worker_text}\n}\n")
