import { answerParse, type ParseRequest } from './worldParsing';

/** Parses world files away from the page's thread; each answer carries its request's id. */
self.onmessage = (event: MessageEvent<ParseRequest>) => {
  self.postMessage(answerParse(event.data));
};
